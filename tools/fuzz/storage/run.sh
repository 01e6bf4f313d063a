#!/bin/sh
# Builds the compound-file reader fuzzer with clang in its own build folder and runs it.
# Usage: tools/fuzz/storage/run.sh [seconds]   (default 300)
set -eu
. "$(dirname "$0")/../fuzz.sh"
seconds=${1:-300}
fuzz_build storage storage_compound_fuzzer
# Seed: a minimal compound file built field by field.
python3 - "$corpus/seed.stg" <<'PY'
import struct, sys
# A minimal version-3 compound file: header, one FAT sector, one directory sector
# holding the root entry and a 5-byte stream "S" in the mini stream.
sector = 512
def entry(name, typ, start, size, child=0xFFFFFFFF):
    n = (name + '\0').encode('utf-16-le')
    return (n.ljust(64, b'\0') + struct.pack('<HBB', len(n), typ, 1) +
            struct.pack('<III', 0xFFFFFFFF, 0xFFFFFFFF, child) + b'\0' * 16 +
            struct.pack('<I', 0) + b'\0' * 16 + struct.pack('<III', start, size, 0))
header = (bytes.fromhex('D0CF11E0A1B11AE1') + b'\0' * 16 + struct.pack('<HHHHH', 0x3E, 3, 0xFFFE, 9, 6) +
          b'\0' * 6 + struct.pack('<IIIIIIIII', 0, 1, 1, 0, 4096, 3, 1, 0xFFFFFFFE, 0) +
          struct.pack('<I', 0) + b'\xff' * (109 * 4 - 4))
fat = struct.pack('<IIII', 0xFFFFFFFD, 0xFFFFFFFE, 0xFFFFFFFE, 0xFFFFFFFE).ljust(sector, b'\xff')
directory = (entry('Root Entry', 5, 2, 64, 1) + entry('S', 2, 0, 5)).ljust(sector, b'\0')
ministream = b'hello'.ljust(sector, b'\0')
minifat = struct.pack('<I', 0xFFFFFFFE).ljust(sector, b'\xff')
open(sys.argv[1], 'wb').write(header.ljust(sector, b'\0') + fat + directory + ministream + minifat)
PY
# Leak detection is off: libgsf itself leaks a directory entry (under 100 bytes) on some
# damaged directories, inside gsf_infile_msole_new, which is out of our reach.
ASAN_OPTIONS=detect_leaks=0 "$fuzzer" -max_total_time="$seconds" -max_len=65536 \
  -timeout=10 -rss_limit_mb=2048 -detect_leaks=0 "$corpus"
