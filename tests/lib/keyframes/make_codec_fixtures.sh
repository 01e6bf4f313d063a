#!/bin/sh
# Writes into the folder $1 one short recording per container and video codec that people
# keep (camera, recorder and web files), each 2 seconds of the 25 fps testsrc2 picture
# (every frame differs from its neighbours) with a key frame every 12 frames, so the frame
# asked for lies past a key frame and, where the codec has them, among B-frames. Names are
# CODEC.CONTAINER; a codec the machine's ffmpeg cannot encode is left out, and the test
# skips what is missing. Runs at test time.
set -eu
out=$1
mkdir -p "$out"
cd "$out"
src() { echo "-f lavfi -i testsrc2=size=$1:rate=25:duration=2"; }
make() { # make NAME SIZE ENCODER-OPTIONS...
  name=$1 size=$2
  shift 2
  ffmpeg -nostdin -hide_banner -loglevel error -y $(src "$size") -threads 1 -g 12 "$@" "$name" || rm -f "$name"
}
sd=160x120

make h264.mp4 $sd -c:v libx264 -preset ultrafast -bf 2 -pix_fmt yuv420p
make mpeg4.mp4 $sd -c:v mpeg4 -bf 2
make hevc.mp4 $sd -c:v libx265 -preset ultrafast -x265-params log-level=error -tag:v hvc1
make h264.mov $sd -c:v libx264 -preset ultrafast -bf 2 -pix_fmt yuv420p
make mpeg2.mov $sd -c:v mpeg2video -bf 2
make mjpeg.mov $sd -c:v mjpeg
make prores.mov $sd -c:v prores_ks -profile:v 0
make dnxhr.mov 256x144 -c:v dnxhd -profile:v dnxhr_lb -pix_fmt yuv422p
make h264.m2ts $sd -c:v libx264 -preset ultrafast -bf 2 -pix_fmt yuv420p -mpegts_m2ts_mode 1 -f mpegts
make h264.mkv $sd -c:v libx264 -preset ultrafast -bf 2 -pix_fmt yuv420p
make ffv1.mkv $sd -c:v ffv1
make vp8.webm $sd -c:v libvpx -b:v 400k
make vp9.webm $sd -c:v libvpx-vp9 -deadline realtime -cpu-used 8 -b:v 400k
make av1.webm $sd -c:v libaom-av1 -cpu-used 8 -usage realtime -b:v 400k
make mpeg4.avi $sd -c:v mpeg4 -bf 2
make xvid.avi $sd -c:v mpeg4 -vtag XVID -bf 2
make msmpeg4.avi $sd -c:v msmpeg4
make msmpeg4v2.avi $sd -c:v msmpeg4v2
make h264.avi $sd -c:v libx264 -preset ultrafast -bf 2 -pix_fmt yuv420p
make flv1.flv $sd -c:v flv1
make h264.flv $sd -c:v libx264 -preset ultrafast -bf 2 -pix_fmt yuv420p
make h263.3gp 176x144 -c:v h263
make h264.3gp $sd -c:v libx264 -preset ultrafast -bf 2 -pix_fmt yuv420p
make theora.ogv $sd -c:v libtheora -q:v 7
make wmv2.wmv $sd -c:v wmv2
make wmv1.wmv $sd -c:v wmv1
make mpeg1.mpg $sd -c:v mpeg1video -bf 2 -f mpeg
make mpeg2.mpg $sd -c:v mpeg2video -bf 2 -f vob
make mpeg2.ts $sd -c:v mpeg2video -bf 2 -f mpegts
make h264.ts $sd -c:v libx264 -preset ultrafast -bf 2 -pix_fmt yuv420p -f mpegts
