#!/bin/sh
# Writes into the folder $1 a small corpus of good and damaged inputs for the command-line
# tools: recordings, cue sheets over sparse bin files and DVD folders. Runs at test time.
set -eu
out=$1
mkdir -p "$out"
cd "$out"
ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }

# Recordings of 2 s at 25 fps: 50 frames each.
ff -f lavfi -i testsrc2=size=320x240:rate=25:duration=2 -c:v mpeg2video -g 12 -f vob rec.mpg
ff -f lavfi -i testsrc2=size=320x240:rate=25:duration=2 -c:v mpeg2video -g 12 -f mpegts zeros.ts
head -c 262144 /dev/zero >> zeros.ts # 256 KB the demuxer cannot sync in
ff -f lavfi -i testsrc2=size=320x240:rate=25:duration=2 -c:v mjpeg -q:v 5 -f avi damaged.avi
cp rec.mpg damaged.mpg
for file in damaged.avi:2000 damaged.mpg:3000; do # three stretches zeroed in each
  name=${file%%:*}; count=${file#*:}; size=$(stat -c %s "$name")
  for tenth in 3 5 7; do
    dd if=/dev/zero of="$name" bs=1 seek=$((size * tenth / 10)) count="$count" conv=notrunc status=none
  done
done
: > empty.mpg
printf 'This is a text file, not a recording.\n' > text.mpg
rm -f pipe.mpg pipe.mlmix
mkfifo pipe.mpg pipe.mlmix

# Cue sheets: cd-NAME/cd.cue over cd.bin of the given sectors (2352 bytes each).
cue() { # cue NAME SECTORS TRACK-LINES
  mkdir -p "cd-$1"
  printf 'FILE "cd.bin" BINARY\n%b' "$3" > "cd-$1/cd.cue"
  truncate -s $(($2 * 2352)) "cd-$1/cd.bin"
}
one='TRACK 01 AUDIO\nINDEX 01 00:00:00\n'
cue good 1000 "$one"
cue empty 0 "$one"
cue past-end 100 "${one}TRACK 02 AUDIO\nINDEX 01 00:10:00\n"
cue decreasing 10000 "${one}TRACK 02 AUDIO\nINDEX 01 01:00:00\nTRACK 03 AUDIO\nINDEX 01 00:30:00\n"
cue minute-999 1000 "${one}TRACK 02 AUDIO\nINDEX 01 999:00:00\n"
cue second-file-missing 1000 "${one}FILE \"gone.bin\" BINARY\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n"
cue 300-minutes $((300 * 60 * 75)) "$one"
cue pipe 0 "$one"
rm cd-pipe/cd.bin
mkfifo cd-pipe/cd.bin

# A data disc image: an ISO 9660 file system without VIDEO_TS.
mkdir -p data
printf 'not a DVD\n' > data/readme.txt
genisoimage -quiet -o data.iso data

# DVD folders: a real-sized IFO, a sparse 3 GB one and a named pipe.
mkdir -p dvd-good/VIDEO_TS dvd-huge/VIDEO_TS dvd-pipe/VIDEO_TS
head -c 20000 /dev/urandom > dvd-good/VIDEO_TS/VIDEO_TS.IFO
truncate -s 3G dvd-huge/VIDEO_TS/VIDEO_TS.IFO
rm -f dvd-pipe/VIDEO_TS/VIDEO_TS.IFO
mkfifo dvd-pipe/VIDEO_TS/VIDEO_TS.IFO
