#!/bin/sh
# Writes into the folder $1 the recordings the key-frame tests need beyond the shared
# container fixtures: a black recording (every frame blank), one shorter than frame 250,
# one with no video stream, and files that are not recordings at all. Runs at test time.
set -eu
out=$1
mkdir -p "$out"
cd "$out"
ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }

ff -f lavfi -i color=c=black:size=320x240:rate=25:duration=12 -c:v mpeg2video -g 12 -f vob black.mpg
ff -f lavfi -i testsrc2=size=320x240:rate=25:duration=4 -c:v mpeg2video -g 12 -f vob short.mpg
ff -f lavfi -i sine=f=440:d=12 -c:a mp2 -f vob audioonly.mpg
: > empty.mpg
head -c 65536 /dev/urandom > garbage.mpg
printf 'This is a text file, not a recording.\n%.0s' $(seq 1 200) > notmedia.avi

# Damaged recordings that hold no frame at position 250: one half a second long, whose
# last picture comes without a time stamp after a seek past the end; two whose every
# sequence header claims a picture of 1 x 1 or of 4095 x 4095; and a named pipe.
ff -f lavfi -i testsrc2=size=320x240:rate=25:duration=0.5 -c:v mpeg2video -f vob halfsecond.mpg
ff -f lavfi -i testsrc2=size=320x240:rate=25:duration=12 -c:v mpeg2video -g 12 -f vob claimed.mpg
claim() { # claim NAME SIZE-BYTES: the 12-bit width and height after each 00 00 01 B3
  cp claimed.mpg "$1"
  for at in $(LC_ALL=C grep -obUaP '\x00\x00\x01\xb3' "$1" | cut -d: -f1); do
    printf "$2" | dd of="$1" bs=1 seek=$((at + 4)) conv=notrunc status=none
  done
}
claim onebyone.mpg '\000\020\001'
claim huge.mpg '\377\377\377'
rm claimed.mpg
rm -f pipe.mpg
mkfifo pipe.mpg
# A transport stream cut after 1 KB, inside its first picture.
ff -f lavfi -i testsrc2=size=320x240:rate=25:duration=1 -c:v mpeg2video -f mpegts whole.ts
head -c 1024 whole.ts > cut.ts
rm whole.ts
