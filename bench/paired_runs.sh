# Whole processes timed in turn (A, B, A, B, ...) so that both meet the machine in the same
# state; sourced by the benchmarks beside it. The caller fills the arrays first and second
# with the two commands, then calls run_pairs PAIRS and report NAME_A NAME_B.
# Each timing covers a batch of runs (RUNS_PER_TIMING, 10 unless set): the shell's clock
# counts whole milliseconds, too coarse for a process of a few; figures are per run.
# CPU time is user + system of the process: it moves far less than wall time on a machine
# that is doing something else, and it is the figure to compare.

TIMEFORMAT='%3R %3U %3S'
runs_per_timing=${RUNS_PER_TIMING:-10}
timed() {
  { time for ((run = 0; run < runs_per_timing; run++)); do "$@" > /dev/null; done; } 2>&1 |
    awk -v n="$runs_per_timing" '{print $1 / n, $2 / n, $3 / n}'
}
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
peak() { for _ in 1 2 3; do /usr/bin/time -f %M "$@" 2>&1 > /dev/null | tail -n 1; done | median; }

# Lines of "A-wall A-user A-sys B-wall B-user B-sys" into $pairs_file, after one warm-up each.
run_pairs() {
  pairs_file=$(mktemp)
  timed "${first[@]}" > /dev/null
  timed "${second[@]}" > /dev/null
  for _ in $(seq "$1"); do
    echo "$(timed "${first[@]}") $(timed "${second[@]}")"
  done > "$pairs_file"
  pair_count=$1
}

report() {
  local a=$1 b=$2
  echo "pairs: $pair_count of $runs_per_timing runs each   load average: $(cut -d' ' -f1-3 /proc/loadavg)   processors: $(nproc)"
  printf '%-10s wall ms: %7.2f   cpu ms: %7.2f\n' "$a" \
    "$(awk '{print $1 * 1000}' "$pairs_file" | median)" "$(awk '{print ($2 + $3) * 1000}' "$pairs_file" | median)"
  printf '%-10s wall ms: %7.2f   cpu ms: %7.2f\n' "$b" \
    "$(awk '{print $4 * 1000}' "$pairs_file" | median)" "$(awk '{print ($5 + $6) * 1000}' "$pairs_file" | median)"
  echo "$a / $b, median of the pairs' ratios: wall $(awk '$4 > 0 {print $1 / $4}' "$pairs_file" | median)   cpu $(awk '$5 + $6 > 0 {print ($2 + $3) / ($5 + $6)}' "$pairs_file" | median)"
  echo "peak RSS KB (median of 3): $a $(peak "${first[@]}")   $b $(peak "${second[@]}")"
  rm -f "$pairs_file"
}

# CPU ms per run of one command, the median of 5 timings: for a reference's own sanity.
cpu_per_run() {
  for _ in 1 2 3 4 5; do timed "$@"; done | awk '{print ($2 + $3) * 1000}' | median
}
