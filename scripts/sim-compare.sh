#!/bin/bash
# Runs kestrel-sim on 20 generated days with 3 order scripts each and keeps every
# output (deal export, margin text, messages, exit status), so that two builds of
# the engine can be compared byte for byte:
#   scripts/sim-compare.sh SIM DAYGEN OUTDIR
#   diff -r OUTDIR_BEFORE OUTDIR_AFTER
# The days come from DAYGEN with a fixed seed; give both runs the same DAYGEN.
set -euo pipefail
if [ $# -ne 3 ]; then
  echo "usage: $0 SIM DAYGEN OUTDIR" >&2
  exit 2
fi
sim=$(realpath "$1")
daygen=$(realpath "$2")
out=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

"$daygen" generate --from 2013-05-01 --to 2013-05-29 --seed 7 --out "$work/gen" >/dev/null
mkdir -p "$work/scripts"

# Market orders in and out through the session.
{
  for h in 08 09 10 11 12; do
    echo "$h:50:00,market,buy,2"
    echo "$h:55:30,market,sell,1"
  done
} >"$work/scripts/market.txt"

# 200 resting limits and 50 triggers around the month's prices, some cancels.
{
  for i in $(seq 0 99); do
    echo "08:46:00,limit,buy,$((7800 + i * 4)),1"
    echo "08:46:00,limit,sell,$((8200 + i * 4)),1"
  done
  for i in $(seq 0 24); do
    echo "09:00:00,trigger,buy,$((8150 + i * 8)),1"
    echo "09:00:00,trigger,sell,$((7950 + i * 8)),1"
  done
  echo "10:00:00,cancel,0005"
  echo "10:00:00,cancel,0150"
  echo "11:30:00,cancel-all"
  echo "11:31:00,ladder,buy,8100,2"
  echo "11:31:00,ladder,sell,8300,2"
} >"$work/scripts/resting.txt"

# Ladder orders, refusals and an early end.
{
  echo "08:45:30,ladder,buy,8180,1"
  echo "08:45:30,ladder,sell,8240,1"
  echo "09:10:00,market,buy,200"
  echo "09:10:00,limit,buy,abc,1"
  echo "09:15:00,trigger,sell,8150,3"
  echo "10:15:00,market,sell,1"
  echo "12:30:00,end"
} >"$work/scripts/ladder.txt"

days=$(cd "$work/gen/DATA" && ls TICK_2013_*.zip | head -20)
for day in $days; do
  stem=${day%.zip}
  ymd=${stem#TICK_2013_}
  book="$work/gen/TICKDATA/TICK_102_$ymd.zip"
  for script in market resting ladder; do
    speed=32
    [ "$script" = ladder ] && speed=8
    status=0
    "$sim" "$work/gen/DATA/$day" --book "$book" --data "$work/gen/DATA" --speed "$speed" \
      --orders "$work/scripts/$script.txt" >"$out/$stem-$script.out" \
      2>"$out/$stem-$script.err" || status=$?
    echo "$status" >"$out/$stem-$script.status"
    # The export's first line holds the date of the run, not of the day.
    sed -i '1s/^演練時間,.*$/演練時間,DATE\r/' "$out/$stem-$script.out"
  done
done
echo "$(ls "$out" | grep -c '\.out$') runs in $out"
