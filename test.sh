#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/setup-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
(cd build && ctest --output-on-failure -j "$(nproc)")

# Every fuzz target for a few seconds over its seeds: a regression check, not
# a fuzzing campaign (see the README). It needs clang and its libFuzzer.
if command -v clang++ >/dev/null &&
  [ -f "$(clang++ -print-resource-dir)/lib/linux/libclang_rt.fuzzer-$(uname -m).a" ]; then
  KESTREL_FUZZ_JOBS=$(nproc) ./scripts/fuzz.sh --fresh all 5
else
  echo "clang or its libFuzzer is not installed: the fuzz targets are skipped"
fi
