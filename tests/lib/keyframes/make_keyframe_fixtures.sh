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
