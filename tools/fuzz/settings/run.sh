#!/bin/sh
# Builds the settings reader fuzzer with clang in its own build folder and runs it.
# Usage: tools/fuzz/settings/run.sh [seconds]   (default 300)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build="$root/build-fuzz-settings"
seconds=${1:-300}
cmake -S "$root" -B "$build" -G Ninja -DPVR_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target settings_ini_fuzzer
corpus="$build/settings-corpus"
mkdir -p "$corpus"
# Seeds: one small file per encoding.
printf '[S]\r\nk=1\r\n;c\r\nplain\r\n' >"$corpus/ansi.ini"
printf '\357\273\277[S]\nk=\303\251\n' >"$corpus/utf8.ini"
printf '\377\376[\000S\000]\000\n\000k\000=\0001\000' >"$corpus/utf16le.ini"
printf '\376\377\000[\000S\000]\000\n\000k\000=\0001' >"$corpus/utf16be.ini"
"$build/tools/fuzz/settings/settings_ini_fuzzer" -max_total_time="$seconds" -max_len=65536 \
  -timeout=10 -rss_limit_mb=2048 "$corpus"
