#!/bin/sh
# Builds the settings reader fuzzer with clang in its own build folder and runs it.
# Usage: tools/fuzz/settings/run.sh [seconds]   (default 300)
set -eu
. "$(dirname "$0")/../fuzz.sh"
seconds=${1:-300}
fuzz_build settings settings_ini_fuzzer
# Seeds: one small file per encoding.
printf '[S]\r\nk=1\r\n;c\r\nplain\r\n' >"$corpus/ansi.ini"
printf '\357\273\277[S]\nk=\303\251\n' >"$corpus/utf8.ini"
printf '\377\376[\000S\000]\000\n\000k\000=\0001\000' >"$corpus/utf16le.ini"
printf '\376\377\000[\000S\000]\000\n\000k\000=\0001' >"$corpus/utf16be.ini"
"$fuzzer" -max_total_time="$seconds" -max_len=65536 \
  -timeout=10 -rss_limit_mb=2048 "$corpus"
