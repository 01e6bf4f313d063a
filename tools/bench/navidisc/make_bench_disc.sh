#!/bin/sh
# Builds the DVD volume the on-screen benchmark plays into the folder named by $1:
#   DVD/  a navy title menu whose buttons play the title; the title has three
#         chapters of 4 s, red, green and blue, each crossed by a white bar moving
#         300 pixels a second, so a grab of the window tells the menu, the chapter and
#         whether the picture moves.
#   title.mpg  the title as a program stream, for the peer player.
set -eu
scripts=$(cd "$(dirname "$0")/../../../tests/platform/filters/dvd" && pwd)
out=$1
work=$out/work
rm -rf "$out"
mkdir -p "$work"
cd "$work"
q() { ffmpeg -nostdin -loglevel error -y "$@"; }
export VIDEO_FORMAT=PAL

q -f lavfi -i sine=f=440:d=12 -filter_complex "color=c=red:s=720x576:r=25:d=4[r];\
color=c=0x00C000:s=720x576:r=25:d=4[g];color=c=blue:s=720x576:r=25:d=4[b];[r][g][b]concat=n=3:v=1:a=0[bg];\
color=c=white:s=40x576:r=25:d=12[bar];[bg][bar]overlay=x='mod(t*300,680)':y=0:shortest=1[v]" \
  -map "[v]" -map 0:a -target pal-dvd -aspect 16:9 title.mpg
sh "$scripts/make_dvd_menu.sh" menu.mpg navy
cat > dvd.xml <<'XML'
<dvdauthor dest="DVD">
 <vmgm><menus><pgc entry="title">
  <button>jump title 1;</button><button>jump title 1;</button>
  <vob file="menu.mpg" pause="inf"/></pgc></menus></vmgm>
 <titleset><titles><pgc><vob file="title.mpg" chapters="0,00:04,00:08"/><post>call vmgm menu entry title;</post></pgc></titles></titleset>
</dvdauthor>
XML
dvdauthor -x dvd.xml >/dev/null 2>&1
mv DVD title.mpg "$out/"
cd "$out"
rm -rf "$work"
