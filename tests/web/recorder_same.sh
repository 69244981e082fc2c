#!/usr/bin/env bash
# The recorder under node gives the desktop recorder's state and samples
# (CSV) byte for byte: scripted runs that raise the population to 10000 and
# lower it to 0, move the partition with every key, hold Ctrl, press Delete
# and Z, click in both compartments and on the cross, heat and cool either
# compartment; lock and free the partition, put weights on it and take them
# off, show the P–V diagram and the large analysis; switch the heat baths in
# either compartment and raise and lower their temperatures. Each recorder
# runs beside its own Pictures/.
#   recorder_same.sh NATIVE_GAS_RECORD WEB_GAS_RECORD
set -eu
# Each is run from its own folder: their paths, from wherever they were given.
native=$(realpath "$1")
web=$(realpath "$2")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# name | frames | script
runs=(
  "population|130|0-48:Right 49-60:Left 61-99:Left 100-125:Down 110-112:Up"
  "partition|120|0-9:PageUp 10-24:PageDown 25-29:Home 30-34:End 35:Insert 36-40:End+Ctrl 41-70:Ctrl 50:Delete 60-75:Z 80-90:O+Up 91-99:L+Up"
  "mouse|90|0-20:Right 25:left@300,300 30-35:left@300,800 40:move@1000,500 45:right@500,500 50:Shift+left@200,600 60:left@1907,12"
  "heat|150|0-6:Right 7-40:H 41-60:L+H 61-80:O+C 81-90:C+left@300,800 95-110:H+Ctrl 120:Delete 130-140:C"
  "lab|200|0-10:PageUp 20:V 30-40:Right 50:V 60:W 62:W 64:W 70:Shift+W 80:F3 85:Shift+F2 90-100:H 110:O+V 120:F3 125-130:L+C 140:V 150:Shift+F2 160:Shift+W"
  "bath|200|0:T 10-40:H 50:L+T 60-70:L+C 80:O+T 90-100:O+H 110:T 120-130:Right 140:T 150-160:C 170:V 180:W 190:F3"
  "open|400|0-2:Right 10-20:L+H 30:X 40:K 50-60:Right 70:F2 100:O+Up 150:X 160-170:PageUp 200:X 250:T 260-270:Left 300:K 320:X"
)
for run in "${runs[@]}"; do
    IFS='|' read -r name frames script <<<"$run"
    (cd "$(dirname "$native")" && "$native" --frames "$frames" --input "$script" --state "$out/$name.native.json" \
        --csv "$out/$name.native.csv") || fail "$name: the desktop recorder failed"
    (cd "$(dirname "$web")" && "$web" --frames "$frames" --input "$script" --state "$out/$name.web.json" \
        --csv "$out/$name.web.csv") || fail "$name: the recorder under node failed"
    cmp "$out/$name.native.json" "$out/$name.web.json" || fail "$name: the states differ"
    cmp "$out/$name.native.csv" "$out/$name.web.csv" || fail "$name: the samples differ"
    grep -q '"frame":' "$out/$name.web.json" || fail "$name: no state written"
done
# The runs reach what they are meant to: 10000 balls, then none; the cross ends the run early.
grep -q '"count": 0,' "$out/population.web.json" || fail "population: the run does not end with 0 balls"
(cd "$(dirname "$web")" && "$web" --frames 49 --input "0-48:Right" --state "$out/full.json") || fail "full run failed"
grep -q '"count": 10000,' "$out/full.json" || fail "population: 10000 balls not reached"
grep -q '"frame": 60,' "$out/mouse.web.json" || fail "mouse: the cross did not end the run at frame 60"
# The lab's runs have the lab's columns (38 in all, 25 without); the bath's has a bath on.
columns() { head -1 "$1" | awk -F';' '{print NF}'; }
[ "$(columns "$out/heat.web.csv")" -eq 25 ] || fail "heat: $(columns "$out/heat.web.csv") columns, expected 25"
[ "$(columns "$out/lab.web.csv")" -eq 38 ] || fail "lab: $(columns "$out/lab.web.csv") columns, expected 38"
awk -F';' 'NR > 1 && $26 == 1 { found = 1 } END { exit !found }' "$out/bath.web.csv" || fail "bath: no bath on"
# The opened run has the mixing's columns too (44), the origins in its state, and balls of both origins in a half.
[ "$(columns "$out/open.web.csv")" -eq 44 ] || fail "open: $(columns "$out/open.web.csv") columns, expected 44"
grep -q '"origin": 1' "$out/open.web.json" || fail "open: no origin in the state"
awk -F';' 'NR > 1 && $39 > 0 && $40 > 0 { found = 1 } END { exit !found }' "$out/open.web.csv" \
    || fail "open: no half holds balls of both origins"
# The command line is the desktop recorder's: a bad item exits 2 with one line naming it.
set +e
(cd "$(dirname "$web")" && "$web" --input "1:Up 9:Jump") >"$out/stdout" 2>"$out/stderr"
status=$?
set -e
[ "$status" -eq 2 ] || fail "a bad script item: status $status, expected 2"
[ "$(wc -l <"$out/stderr")" -eq 1 ] && grep -qF "9:Jump" "$out/stderr" || fail "a bad item: $(cat "$out/stderr")"
echo "recorder under node: same states as the desktop recorder"
