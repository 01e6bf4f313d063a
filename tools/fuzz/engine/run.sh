#!/bin/sh
# Builds the engine fuzzer with clang in its own build folder and runs it.
# Usage: tools/fuzz/engine/run.sh [seconds]   (default 300)
set -eu
. "$(dirname "$0")/../fuzz.sh"
seconds=${1:-300}
fuzz_build engine pvr_engine_fuzz
# Seed: one short real recording, so the fuzzer starts from a file the splitter opens.
[ -f "$corpus/seed.mpg" ] || ffmpeg -v error -f lavfi -i testsrc=size=64x48:rate=25 -t 1 \
  -c:v mpeg2video -f mpeg "$corpus/seed.mpg"
"$fuzzer" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 "$corpus"
