#!/usr/bin/env bash
# Makes the README's pictures with kestrel-snap from a generated practice day:
# the black scheme during a session with orders, the white scheme, and the
# ladder beside the account window. Run after a build.
#
# usage: scripts/readme-pictures.sh [BUILD_DIR]    (default: build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
out="$root/docs/pictures"
snap="$build/src/gui/kestrel-snap"
daygen="$build/tools/daygen/kestrel-daygen"
for tool in "$snap" "$daygen"; do
  [ -x "$tool" ] || { echo "readme-pictures: $tool is missing: build first" >&2; exit 1; }
done
command -v convert >/dev/null || { echo "readme-pictures: ImageMagick's convert is missing" >&2; exit 1; }

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
# A month of history before the day, so the K-line charts have bars to show.
"$daygen" generate --from 2013-04-08 --to 2013-05-06 --seed 7 --out "$tmp/practice" >/dev/null
day="$tmp/practice/DATA/TICK_2013_05_06.zip"
book="$tmp/practice/TICKDATA/TICK_102_05_06.zip"

# Every pane: the stock list, chart I on the futures trend, chart II on
# 1-minute K-lines with two averages and the deals, the analysis pane on MACD
# (it follows chart II), the order report.
printf '%s\r\n' '[UI]' 'RUN_SPEED=32' 'VIEW_STOCKLIST=1' 'VIEW_DRAW1=1' 'VIEW_BIAS=1' \
  'VIEW_ORDER=1' 'DRAW1_VIEWMODE=1' 'DRAW2_VIEWMODE=8' 'TECH_VIEWMODE=3' 'DRAW2_KLINE_TRADE=1' \
  '[TECH]' 'MIN1K_AVG1_USE=1' 'MIN1K_AVG1_PARA=5' 'MIN1K_AVG2_USE=1' 'MIN1K_AVG2_PARA=20' \
  >"$tmp/setup.ini"
cat >"$tmp/orders.txt" <<'ORDERS'
09:05:00,market,buy,2
09:40:00,market,sell,1
10:10:00,market,sell,2
10:45:00,market,buy,1
ORDERS

run() {
  "$snap" "$day" --book "$book" --data "$tmp/practice/DATA" --settings "$tmp/setup.ini" \
    --orders "$tmp/orders.txt" --until 11:00:00 "$@"
}
mkdir -p "$out"
run --size 1600x900 --colours black --out "$out/black.png"
run --size 1600x900 --colours white --out "$out/white.png"
run --pane ladder --size 300x560 --out "$tmp/ladder.png"
run --pane account --tab 3 --size 760x560 --out "$tmp/account.png"
convert "$tmp/ladder.png" "$tmp/account.png" -background white -gravity north +append \
  "$out/panels.png"
echo "readme-pictures: wrote $out/black.png, white.png and panels.png"
