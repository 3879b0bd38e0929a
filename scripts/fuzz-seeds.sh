#!/usr/bin/env bash
# Writes the seed corpora of the fuzz targets into OUTDIR/<target>/, made from
# a practice day of kestrel-daygen and a few sample files and service replies.
# Nothing it writes belongs in the repository.
#
#   scripts/fuzz-seeds.sh OUTDIR
#
# KESTREL_FUZZ_BUILD names the fuzz build folder (build-fuzz); KESTREL_DAYGEN a
# kestrel-daygen to use (default: the normal build's, else one built in the
# fuzz build).
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 OUTDIR" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "$1" && cd "$1" && pwd)
fuzzbuild=${KESTREL_FUZZ_BUILD:-$root/build-fuzz}
if [ ! -f "$fuzzbuild/build.ninja" ]; then
  echo "$0: no fuzz build in $fuzzbuild (scripts/fuzz.sh configures one)" >&2
  exit 1
fi

daygen=${KESTREL_DAYGEN:-$root/build/tools/daygen/kestrel-daygen}
if [ ! -x "$daygen" ]; then
  cmake --build "$fuzzbuild" --target kestrel-daygen >/dev/null
  daygen=$fuzzbuild/tools/daygen/kestrel-daygen
fi
seeds=$fuzzbuild/fuzz/kestrel-fuzz-seeds
[ -x "$seeds" ] || cmake --build "$fuzzbuild" --target kestrel-fuzz-seeds >/dev/null

practice=$(mktemp -d)
trap 'rm -rf "$practice"' EXIT
"$daygen" generate --from 2013-05-06 --to 2013-05-06 --seed 1 --training 1 --out "$practice" \
  >/dev/null
"$seeds" "$practice" "$out"

# printf with the separator of the replies (0x1E) between its arguments.
replies() {
  local first=1
  for part in "$@"; do
    [ $first -eq 1 ] || printf '\036'
    printf '%s' "$part"
    first=0
  done
}
big5() { iconv -f UTF-8 -t CP950; }
crlf() { sed 's/$/\r/'; }
utf16() { printf '\377\376'; iconv -f UTF-8 -t UTF-16LE; }

# The settings file: keys of every kind, quoted and odd values, colours, the
# service section; CP950 and UTF-16LE with its mark.
mkdir -p "$out/profile"
setup=$(cat <<'INI'
[ACCOUNT]
ID=demo
SAVEACCOUNT=1
MARGIM=123456
TRADE=1
BIGFEE=200
SMALLFEE=0
MARGIN=-5
[UI]
SCROLLTYPE=1
RUN_SPEED=64
VIEW_STOCKLIST=1
VIEW_STOCKLIST_HIGH=00
VIEW_DRAW1=1
VIEW_DRAW1_HIGH=216
DRAW1_VIEWMODE=8
DRAW2_FTXVOLRATIO=75
SETRANGE="1"
SETRANGE_START= '2013/01/01'
SETRANGE_END=2013-12-31
; a comment that stays
[TECH]
DAYK_AVG1_USE=1
DAYK_AVG1_PARA=5
MIN1K_KD_PARA=9x
[BACKCOLOR]
BACK=16777215
[SERVICE]
PRIMARY=http://127.0.0.1:18631
MIRROR=
INI
)
printf '%s\n' "$setup" | crlf | big5 >"$out/profile/setup-cp950.ini"
printf '%s\n' "$setup" | utf16 >"$out/profile/setup-utf16.ini"
printf '[UI]\nRUN_SPEED=32' >"$out/profile/no-final-line-end.ini"
printf '[ui]\r\nscrolltype = 1\r\n[UI]\r\nSCROLLTYPE=0\r\n' >"$out/profile/twice.ini"

# Deal files: the trainer's own export and a plain list (comma and space
# separated), CP950 and UTF-16LE.
mkdir -p "$out/deal-import"
own=$(cat <<'CSV'
演練時間,2013-05-06
復盤日期,2013-05-06

成交記錄
序號,委託時間,成交時間,商品,交易別,委託價,成交價,口數,手續費,交易稅,成交別
0001,09:00:01,09:00:01,小台指,買進,市價,8470,1,200,34,新倉
0002,09:30:15,09:30:16,小台指,賣出,8480,8480,1,200,34,平倉

保證金餘額,100332
交易口數,2
勝率,100.0%
CSV
)
printf '%s\n' "$own" | crlf | big5 >"$out/deal-import/own-cp950.csv"
printf '%s\n' "$own" | utf16 >"$out/deal-import/own-utf16.csv"
printf '小台指,b,8470,1,9:0:1\r\n小台指,S,8480,2,09:30:16\r\n# note\r\n' | big5 \
  >"$out/deal-import/plain-comma.txt"
printf '大台指 s 8480 1 13:44:59\n大台指 B 8470 1 13:30:00\n' | big5 >"$out/deal-import/plain-space.txt"

# The trade history: lines as the end of a day appends them.
mkdir -p "$out/trade-history"
printf '%s\r\n' '2013-05-06 14:02,2013-05-06,2,100.0%,1000,468,532,500.0,266.0,100532,' \
  '2013-05-07 10:11,2013-05-03,0,N/A,0,0,0,0.0,0.0,100532,' | big5 >"$out/trade-history/history.dat"
printf 'short,line\r\n\r\nlast-without-end' >"$out/trade-history/odd-lines.dat"

# Training notes beyond the generated ones: lower case, a note left open.
printf '[#] 090000\r\nfirst note\r\n[#end]\r\n[#] 09:10:00\r\nopen note\r\n' \
  >"$out/training-notes/hand-written.txt"

# The exchanges' public files: an older trade file with hundredths, the
# fixed-width layout of about 2000, the index, the order statistics and the
# daily history (the zipped current layout comes from kestrel-fuzz-seeds).
x=$out/exchange-files
mkdir -p "$x"
printf '%s\n' '交易日期,商品代號,到期月份(週別),成交時間,成交價格,成交數量(B+S),近月價格,遠月價格' \
  '20100302,TX     ,201003     ,08450012,7700,20,-,-' '20100302,TX     ,201003     ,08450087,7701,2,-,-' \
  | crlf | big5 >"$x/old.rpt"
printf '%s\n' '交易日期  商品代號  交割月份  成交時間  成交價格  成交數量(B+S)' \
  '--------  --------  --------  --------  --------  -------------' \
  '20000105  TX        200001    084502    8450      4' '20000105  TX        200001    084502    8452      2' \
  | crlf | big5 >"$x/fixed-width.txt"
printf '%s\n' '"110年08月05日 每5秒指數統計"' '"時間","金融保險類指數","發行量加權股價指數","電子類指數"' \
  '"09:00:00","1,520.25","17,526.28","850.50"' '="09:00:05","1,521.00","17,530.01","851.00"' '"說明："' \
  | crlf | big5 >"$x/index.csv"
printf '%s\n' '"110年08月05日每5秒委託成交統計"' \
  '"時間","累積委託買進筆數","累積委託買進數量","累積委託賣出筆數","累積委託賣出數量","累積成交筆數","累積成交數量","累積成交金額(百萬元)"' \
  '"09:00:00","1,000","20,000","1,100","22,000","0","0","0"' \
  '"09:00:10","3,000","60,000","3,300","66,000","500","4,000","1,234.56"' | crlf | big5 >"$x/statistics.csv"
printf '%s\n' '交易日期,契約,到期月份(週別),開盤價,最高價,最低價,收盤價,成交量,結算價,交易時段' \
  '2021/08/03,TX,202108     ,17100,17200,17050,17180,90000,17182,一般' \
  '2021/08/03,TX,202108     ,17170,17190,17150,17160,20000,-,盤後' \
  '2021/08/04,TX,202112     ,-,-,-,-,0,17000,一般' | crlf | big5 >"$x/history.csv"

# Service replies, one flow's replies apart by 0x1E.
r=$out/service-replies
replies 3 OK 1,2099/12/31 >"$r/login.txt"
replies 0 >"$r/login-invalid.txt"
replies 3 OK ERROR >"$r/login-no-rights.txt"
replies 2012,2013, '2012/01/02 ~ 2013/12/31' "$(tr '\n' '|' <"$practice/catalogue.txt")" \
  >"$r/history.txt"
replies 2013, '2013/05/06 ~ 2013/05/06' EMPTY >"$r/history-empty.txt"
replies 2013/05/06 >"$r/pattern-day.txt"
replies 249,Kestrel249.zip >"$r/update.txt"
replies "$(tr '\n' '|' <"$practice/training.txt")" >"$r/training-list.txt"
replies 's1,1,,0,0|s2,3,2013/05/06,4,-1200|teacher,5,2013/05/06,2,300|' >"$r/class.txt"
replies TICK_2013_05_06.zip 5 >"$r/download-code.txt"
