#!/bin/sh
# Builds the frame index fuzzer with clang in its own build folder and runs it.
# Usage: tools/fuzz/mlmix/run.sh [seconds]   (default 300)
set -eu
. "$(dirname "$0")/../fuzz.sh"
seconds=${1:-300}
fuzz_build mlmix mlmix_index_fuzzer
# Seed: one index of two entries, an I-frame at offset 0 and a B-frame without an offset.
magic='MLMIX\r\n\032'
{
  printf "$magic"; printf '\001\000\000\000'
  printf '\007\000\000\000rec.mpg'; printf '\004\000\000\000mpeg'; printf '\001\000\000\000'
  printf '\005\000\000\000video'; printf '\004\000\000\000'
  printf '\000\000\000\000\000\000\000\000\340\000\000\000\000\000\000\000'
  printf '\002\000\000\000'
  printf '\000\000\000\000\007I\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000'
  printf '\001\000\000\000\003B\000\000\100\015\003\000\000\000\000\000\000\000\000\000\000\000\000\000'
} >"$corpus/two-entries.mlmix"
"$fuzzer" -max_total_time="$seconds" -max_len=65536 \
  -timeout=10 -rss_limit_mb=2048 "$corpus"
