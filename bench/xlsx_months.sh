#!/usr/bin/env bash
# Whole process: pelnor-cli export-xlsx of 99 full months of one device into one workbook
# (a sheet of the month table with two charts and one of its 1,488 half hours per month).
# Prints wall, CPU (user + system) and peak RSS of each run, then their medians.
# usage: bench/xlsx_months.sh [BUILD_FOLDER] [ROOT] [RUNS]
set -euo pipefail
build=${1:-build}
root=${2:-/tmp/root99}
runs=${3:-7}
cli="$build/src/pelnor-cli"
[ -f "$root/MCDATA.MST" ] || "$build/bench/make_bench_root" "$root" 99 > /dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for i in $(seq "$runs"); do
  /usr/bin/time -f '%e %U %S %M' -o "$out/time.$i" \
    "$cli" export-xlsx --root "$root" --ini "$root/none.ini" --device 12 --from 2016-10 --to 2024-12 \
    --out "$out/months.xlsx"
  read -r wall user sys rss < "$out/time.$i"
  printf 'run %d: %s s wall, %s s CPU, %s KB peak RSS\n' "$i" "$wall" "$(awk "BEGIN {print $user + $sys}")" "$rss"
done
sheets=$(/usr/bin/python3 -c 'import sys, zipfile; print(sum(n.startswith("xl/worksheets/sheet") for n in zipfile.ZipFile(sys.argv[1]).namelist()))' "$out/months.xlsx")
echo "workbook: $(stat -c %s "$out/months.xlsx") bytes, $sheets sheets"
median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
printf 'median: %s s wall, %s s CPU, %s KB peak RSS\n' \
  "$(cut -d' ' -f1 "$out"/time.* | median)" \
  "$(awk '{print $2 + $3}' "$out"/time.* | median)" \
  "$(cut -d' ' -f4 "$out"/time.* | median)"
