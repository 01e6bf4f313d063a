#!/bin/sh
# Builds the test DVD volumes into the folder named by $1:
#   DVD/       title menu with two buttons (navy); titleset 1 with root (green) and chapter
#              (maroon) menus, each with a heading and button texts, and a
#              12 s title of three chapters; titleset 2 without menus, whose 30 s title has
#              audio en/de/fr (AC-3, MPEG audio, LPCM) and subpictures en/de
#   dvd.iso    the same volume as an ISO image
#   UOP/       the same volume with next-chapter forbidden in title 1
#   NTSC/      an NTSC volume without menus: one 6 s title of two chapters
#   NOMENU/    a PAL volume without menus: one 8 s title of two chapters
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=$1
work=$out/work
rm -rf "$out"
mkdir -p "$work"
cd "$work"
q() { ffmpeg -nostdin -loglevel error -y "$@"; }

export VIDEO_FORMAT=PAL
q -f lavfi -i testsrc2=size=720x576:rate=25:duration=12 -f lavfi -i sine=frequency=440:duration=12 \
  -target pal-dvd -aspect 16:9 t1.mpg
# Three menus a person tells apart: each its own colour, heading and button texts.
sh "$here/make_dvd_menu.sh" menu.mpg navy "Title menu" "Title 1" "Title 2"
sh "$here/make_dvd_menu.sh" root.mpg darkgreen "Main menu" "Chapter 2" "Title menu"
sh "$here/make_dvd_menu.sh" chapters.mpg maroon "Chapters" "Chapter 1" "Chapter 3"

q -f lavfi -i testsrc2=size=720x576:rate=25:duration=30 -f lavfi -i sine=f=440:d=30 -f lavfi -i sine=f=660:d=30 \
  -f lavfi -i sine=f=880:d=30 -map 0:v -map 1:a -map 2:a -map 3:a -target pal-dvd -aspect 16:9 \
  -c:a:0 ac3 -b:a:0 192k -c:a:1 mp2 -b:a:1 192k -c:a:2 pcm_dvd t2.mpg
# Subpictures: a solid box, white for English (left), green for German (right).
for lang in en:white:100 de:green:420; do
  name=${lang%%:*}; rest=${lang#*:}; colour=${rest%%:*}; x=${rest#*:}
  q -f lavfi -i color=c=$colour:s=720x576 \
    -f lavfi -i "color=c=black:s=720x576,drawbox=x=$x:y=400:w=200:h=80:color=white:t=fill,format=gray" \
    -filter_complex "[0:v]format=rgba[c];[c][1:v]alphamerge" -frames:v 1 sub_$name.png
  cat > sub_$name.xml <<XML
<subpictures><stream><spu start="00:00:01.00" end="00:00:25.00" image="sub_$name.png"/></stream></subpictures>
XML
done
spumux -s 0 sub_en.xml < t2.mpg > t2a.mpg 2>/dev/null
spumux -s 1 sub_de.xml < t2a.mpg > t2s.mpg 2>/dev/null

cat > dvd.xml <<'XML'
<dvdauthor dest="DVD">
 <vmgm><menus><pgc entry="title">
  <button>jump title 1;</button><button>jump title 2;</button>
  <vob file="menu.mpg" pause="inf"/></pgc></menus></vmgm>
 <titleset>
  <menus>
   <pgc entry="root"><button>jump title 1 chapter 2;</button><button>jump vmgm menu entry title;</button><vob file="root.mpg" pause="inf"/></pgc>
   <pgc entry="ptt"><button>jump title 1 chapter 1;</button><button>jump title 1 chapter 3;</button><vob file="chapters.mpg" pause="inf"/></pgc>
  </menus>
  <titles><pgc><vob file="t1.mpg" chapters="0,00:04,00:08"/><post>call menu entry root;</post></pgc></titles>
 </titleset>
 <titleset>
  <titles>
   <audio lang="en"/><audio lang="de"/><audio lang="fr"/>
   <subpicture lang="en"/><subpicture lang="de"/>
   <pgc><vob file="t2s.mpg" chapters="0,00:10,00:20"/><post>call vmgm menu entry title;</post></pgc>
  </titles>
 </titleset>
</dvdauthor>
XML
dvdauthor -x dvd.xml >/dev/null 2>&1
mv DVD "$out/DVD"
genisoimage -quiet -dvd-video -V TESTDVD -o "$out/dvd.iso" "$out/DVD"

# The same volume with next-chapter (user operation 7) forbidden in title 1's program chain.
cp -r "$out/DVD" "$out/UOP"
python3 - "$out/UOP/VIDEO_TS/VTS_01_0.IFO" "$out/UOP/VIDEO_TS/VTS_01_0.BUP" <<'PY'
import struct, sys
for path in sys.argv[1:]:
    data = bytearray(open(path, 'rb').read())
    pgcit = struct.unpack('>I', data[0xCC:0xD0])[0] * 2048
    count = struct.unpack('>H', data[pgcit:pgcit + 2])[0]
    for i in range(count):
        pgc = pgcit + struct.unpack('>I', data[pgcit + 8 + 8 * i + 4:pgcit + 8 + 8 * i + 8])[0]
        uops = struct.unpack('>I', data[pgc + 8:pgc + 12])[0] | 0x80
        data[pgc + 8:pgc + 12] = struct.pack('>I', uops)
    open(path, 'wb').write(data)
PY

# Discs without menus: an NTSC one and a PAL one.
small_disc() { # folder format target duration
  cat > small.xml <<XML
<dvdauthor dest="$1"><vmgm/><titleset><titles><pgc><vob file="small.mpg" chapters="0,00:03"/></pgc></titles></titleset></dvdauthor>
XML
  q -f lavfi -i testsrc2=size=$3:duration=$4 -f lavfi -i sine=f=440:d=$4 -target $2 -aspect 16:9 small.mpg
  dvdauthor -x small.xml >/dev/null 2>&1
  mv "$1" "$out/$1"
}
VIDEO_FORMAT=NTSC small_disc NTSC ntsc-dvd 720x480:rate=30000/1001 6
small_disc NOMENU pal-dvd 720x576:rate=25 8

cd "$out"
rm -rf "$work"
