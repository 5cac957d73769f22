#!/usr/bin/env bash
# Whole processes: pelnor-cli dump --aggregate of one full month (31 days of 48 readings)
# against pelnor-cli --version, in turn: what printing the month costs beyond starting the
# program.
# usage: bench/dump_vs_version.sh [BUILD_FOLDER] [ROOT] [PAIRS]
set -euo pipefail
here=$(dirname "$0")
build=${1:-build}
root=${2:-/tmp/root99}
pairs=${3:-21}
cli="$build/src/pelnor-cli"
[ -f "$root/MCDATA.MST" ] || "$build/bench/make_bench_root" "$root" 99 > /dev/null
first=("$cli" dump --aggregate --root "$root" --ini "$root/none.ini" "$root/DATA/00012/D202412.dmd")
second=("$cli" --version)
source "$here/paired_runs.sh"
echo "dump prints $("${first[@]}" | wc -c) bytes"
run_pairs "$pairs"
report dump --version
