#!/usr/bin/env bash
# Whole processes: pelnor-cli show of 99 months against cat of the same 99 files, in turn.
# cat is the reference: it should cost about a process start and a copy of the bytes, so
# its own figures are printed beside the ratio (a cat far slower than that means the machine
# was busy and the ratio says little).
# usage: bench/show_vs_cat.sh [BUILD_FOLDER] [ROOT] [PAIRS]
set -euo pipefail
here=$(dirname "$0")
build=${1:-build}
root=${2:-/tmp/root99}
pairs=${3:-21}
cli="$build/src/pelnor-cli"
[ -f "$root/MCDATA.MST" ] || "$build/bench/make_bench_root" "$root" 99 > /dev/null
files=("$root"/DATA/00012/D*.dmd)
first=("$cli" show --root "$root" --ini "$root/none.ini" --device 12 --month 2024-12 --months 99)
second=(cat "${files[@]}")
source "$here/paired_runs.sh"
echo "cat reads ${#files[@]} files, $(cat "${files[@]}" | wc -c) bytes; show prints $("${first[@]}" | wc -c) bytes"
run_pairs "$pairs"
report show cat
echo "for scale, cpu ms per run: /bin/true $(cpu_per_run /bin/true)   pelnor-cli --version $(cpu_per_run "$cli" --version)"
