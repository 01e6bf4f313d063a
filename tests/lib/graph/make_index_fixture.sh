#!/bin/sh
# Writes into the folder $1 a 4-second MPEG-2 program stream (testsrc2, 25 fps, groups of 12
# with B-frames), its frame index made by the indexing tool $2, and ffprobe's view of the
# same frames (frames.json: picture type and time stamp of each decoded frame) for
# the test to compare with. Runs at test time.
set -eu
out=$1
tool=$2
mkdir -p "$out"
cd "$out"
ffmpeg -nostdin -hide_banner -loglevel error -y \
  -f lavfi -i testsrc2=size=320x240:rate=25:duration=4 -f lavfi -i sine=f=440:d=4 \
  -c:v mpeg2video -g 12 -bf 2 -c:a mp2 -f vob rec.mpg
"$tool" rec.mpg > /dev/null
ffprobe -v error -select_streams v:0 -show_entries frame=pict_type,best_effort_timestamp_time -of json rec.mpg > frames.json
