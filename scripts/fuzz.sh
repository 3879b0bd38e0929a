#!/usr/bin/env bash
# Builds the fuzz targets when needed (clang, in build-fuzz) and runs one of
# them, or each in turn, for SECONDS over its seed corpus.
#
#   scripts/fuzz.sh [--fresh] NAME|all SECONDS [libFuzzer options...]
#
# NAME is one of the targets below. Inputs that find new paths are kept in
# build-fuzz/corpus/NAME for the next run; with --fresh the run starts from
# the seeds alone and keeps nothing (what ./test.sh does). A crashing input is
# written to build-fuzz/findings/NAME/ and the script fails.
# Environment: KESTREL_FUZZ_BUILD (the build folder), KESTREL_FUZZ_JOBS
# (build jobs, default 2).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KESTREL_FUZZ_BUILD:-$root/build-fuzz}
targets=(day-archive day-members profile deal-import trade-history training-notes service-replies
  exchange-files)

fresh=0
if [ "${1:-}" = "--fresh" ]; then
  fresh=1
  shift
fi
if [ $# -lt 2 ] || ! [[ $2 =~ ^[0-9]+$ ]]; then
  echo "usage: $0 [--fresh] NAME|all SECONDS [libFuzzer options...]" >&2
  echo "targets: ${targets[*]}" >&2
  exit 2
fi
name=$1
seconds=$2
shift 2
if [ "$name" = all ]; then
  run=("${targets[@]}")
elif [[ " ${targets[*]} " == *" $name "* ]]; then
  run=("$name")
else
  echo "$0: no target $name; targets: ${targets[*]}" >&2
  exit 2
fi

if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DKESTREL_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
# Quiet unless the build fails: then its output says why.
buildLog=$(mktemp)
if ! cmake --build "$build" -j "${KESTREL_FUZZ_JOBS:-2}" --target kestrel-fuzz-seeds \
  "${run[@]/#/fuzz-}" >"$buildLog" 2>&1; then
  cat "$buildLog" >&2
  rm -f "$buildLog"
  echo "$0: the fuzz targets did not build" >&2
  exit 1
fi
rm -f "$buildLog"

# The seeds are made again whenever their script or tool is newer.
seeds=$build/seeds
if [ ! -d "$seeds" ] || [ "$seeds" -ot "$root/scripts/fuzz-seeds.sh" ] ||
  [ "$seeds" -ot "$build/fuzz/kestrel-fuzz-seeds" ]; then
  rm -rf "$seeds" "$seeds.tmp"
  KESTREL_FUZZ_BUILD=$build "$root/scripts/fuzz-seeds.sh" "$seeds.tmp"
  mv "$seeds.tmp" "$seeds"
fi

scratch=""
trap '[ -z "$scratch" ] || rm -rf "$scratch"' EXIT
[ $fresh -eq 0 ] || scratch=$(mktemp -d)

status=0
for t in "${run[@]}"; do
  corpus=${scratch:-$build/corpus}/$t
  findings=$build/findings/$t
  mkdir -p "$corpus" "$findings"
  log=$(mktemp)
  start=$(date +%s)
  # Whole generated days take seconds each; a minute for one input is a hang.
  if "$build/fuzz/fuzz-$t" -max_total_time="$seconds" -timeout=60 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$@" "$corpus" "$seeds/$t" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz $t: ${runs:-?} runs in $(($(date +%s) - start)) s, no findings"
  else
    status=1
    grep -E 'ERROR|SUMMARY|runtime error|round trip|deal import|trade history' "$log" | head -20 >&2 || true
    echo "fuzz $t: FAILED; the input is in $findings/ (log: $log)" >&2
    continue
  fi
  rm -f "$log"
done
exit $status
