#!/bin/sh
# Writes the recordings the outside-filter tests read into the folder given as $1:
#   gop.mpg    MPEG-2 program stream, 4 s at 25 fps, 320x240, I-frame every 12 with two
#              B-frames between references (I, P and B pictures all present);
#   wide.mpg   MPEG-2 program stream, 1 s, 720x576 shown at 16:9 (non-square pixels);
#   lines.mpg  MPEG-2 program stream, 1 s, 320x240, alternating white and black lines, as
#              the two fields of an interlaced picture look when they disagree.
set -eu
out=$1
mkdir -p "$out"
cd "$out"
ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
ff -f lavfi -i testsrc2=size=320x240:rate=25:duration=4 -c:v mpeg2video -g 12 -bf 2 -q:v 3 -an -f vob gop.mpg
ff -f lavfi -i "color=c=white:s=320x240:r=25:d=1,format=gray,geq=lum='if(mod(Y,2),16,235)'" \
   -pix_fmt yuv420p -c:v mpeg2video -g 12 -q:v 1 -an -f vob lines.mpg
ff -f lavfi -i testsrc2=size=720x576:rate=25:duration=1 -c:v mpeg2video -aspect 16:9 -an -f vob wide.mpg
