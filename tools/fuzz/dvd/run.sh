#!/bin/sh
# Builds the DVD IFO fuzzer with clang in its own build folder and runs it, seeded with the
# IFO files of the test volumes.
# Usage: tools/fuzz/dvd/run.sh [seconds]   (default 300)
set -eu
. "$(dirname "$0")/../fuzz.sh"
seconds=${1:-300}
fuzz_build dvd dvd_ifo_fuzzer
discs="$build/dvd-discs"
[ -d "$discs/DVD" ] || sh "$root/tests/platform/filters/dvd/make_dvd_fixtures.sh" "$discs"
for disc in DVD NTSC NOMENU; do
  python3 - "$discs/$disc/VIDEO_TS" "$corpus/$disc.seed" <<'PY'
import struct, sys
vmg = open(sys.argv[1] + '/VIDEO_TS.IFO', 'rb').read()
vts = open(sys.argv[1] + '/VTS_01_0.IFO', 'rb').read()
open(sys.argv[2], 'wb').write(struct.pack('<I', len(vmg)) + vmg + vts)
PY
done
# The opening parses the IFO files in a child process first; where libdvdread fails on an
# input there, the child's crash report and crash file appear while the run goes on. Only a
# run that stops has found a fault of the program itself.
# libdvdread sizes tables from the file and copes with a refused allocation; it leaks
# some of them on damaged files, which is not what this target looks for.
ASAN_OPTIONS=${ASAN_OPTIONS:-allocator_may_return_null=1:detect_leaks=0} "$fuzzer" -max_total_time="$seconds" -max_len=262144 -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$build/" "$corpus"
