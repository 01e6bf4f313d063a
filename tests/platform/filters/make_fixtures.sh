#!/bin/sh
# Writes the test recordings into the folder given as $1: one file per container, each a
# 12-second 25 fps testsrc2 picture (every frame differs from its neighbours) with a sine
# tone, plus the malformed files the bad-input tests read. Runs at test time.
set -eu
out=$1
mkdir -p "$out"
cd "$out"
ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
src="-f lavfi -i testsrc2=size=320x240:rate=25:duration=12 -f lavfi -i sine=f=440:d=12"

ff $src -c:v mpeg2video -g 12 -c:a mp2 -f vob mpeg2.mpg
ff $src -c:v mpeg2video -g 12 -c:a mp2 -f mpegts mpeg2.ts
ff $src -c:v mpeg1video -g 12 -c:a mp2 -f mpeg mpeg1.mpg
ff $src -c:v mjpeg -q:v 3 -c:a pcm_s16le -f avi mjpeg.avi
ff $src -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac h264.mp4
ff $src -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac h264.mkv
ff $src -c:v wmv2 -c:a wmav2 wmv2.wmv
ff $src -c:v flv1 -c:a aac flv1.flv
ff -f lavfi -i testsrc2=size=720x576:rate=25:duration=12 -f lavfi -i sine=f=440:d=12 -target pal-dv pal.dv

# Malformed inputs.
: > empty.mpg
head -c 30000 h264.mp4 > truncated.mp4
head -c 40000 mpeg2.mpg > truncated.mpg
printf 'This is a text file, not a recording.\n%.0s' $(seq 1 200) > notmedia.avi
# A program stream with a run of garbage in the middle.
cp mpeg2.mpg corrupt.mpg
dd if=/dev/urandom of=corrupt.mpg bs=1 seek=200000 count=60000 conv=notrunc status=none
