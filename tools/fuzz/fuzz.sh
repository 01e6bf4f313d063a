# Shared by the run.sh scripts: configures a clang build folder with the fuzz targets,
# builds one target and makes its corpus folder.
# Usage (sourced): fuzz_build NAME TARGET   sets $build, $corpus and $fuzzer.
fuzz_build() {
  root=$(cd "$(dirname "$0")/../../.." && pwd)
  build="$root/build-fuzz-$1"
  cmake -S "$root" -B "$build" -G Ninja -DPVR_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" --target "$2"
  corpus="$build/$1-corpus"
  mkdir -p "$corpus"
  fuzzer="$build/tools/fuzz/$1/$2"
}
