#!/usr/bin/env bash
# Whole processes: pelnor-cli status of a root of many devices from a warm digest cache,
# against du of the same root (one fstatat per file: the file system's share of what
# status does), run in turn so that both meet the machine in the same state. With a second
# pelnor-cli (an earlier build), that one runs in the same turns. Prints each one's median
# wall, user and system time and peak resident set size, and the medians of the turns'
# ratios of system time to du's. Every table printed is compared with cmp to the first
# build's first (made without a cache).
# usage: bench/status_vs_du.sh [BUILD_FOLDER] [ROOT] [TURNS] [EARLIER_PELNOR_CLI]
set -euo pipefail
build=${1:-build}
root=${2:-/tmp/pelnor-overview-20000-2}
turns=${3:-7}
earlier=${4:-}
[ -f "$root/MCDATA.MST" ] || "$build/bench/make_overview_root" "$root" 20000 2 > /dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/empty.INI"

clis=("$build/src/pelnor-cli")
[ -z "$earlier" ] || clis+=("$earlier")
args=(status --root "$root" --ini "$work/empty.INI" --today 2024-12-20)
measured() { /usr/bin/time -f '%e %U %S %M' -o "$work/time" "$@" > "$work/out"; cat "$work/time"; }
# Each build has a cache of its own in this script's folder (builds may stamp files
# differently), filled by its first run.
cli() { XDG_CACHE_HOME="$work/cache$1" "${clis[$1]}" "${args[@]}"; }
for i in "${!clis[@]}"; do cli "$i" > "$work/table$i"; done
for i in "${!clis[@]}"; do cmp "$work/table0" "$work/table$i"; done
for _ in $(seq "$turns"); do
  for i in "${!clis[@]}"; do
    XDG_CACHE_HOME="$work/cache$i" measured "${clis[$i]}" "${args[@]}" >> "$work/cli$i"
    cmp "$work/out" "$work/table0"  # from the cache as without it
  done
  measured du -s "$root" >> "$work/du"
  paste -d' ' <(tail -n 1 "$work/du") <(for i in "${!clis[@]}"; do tail -n 1 "$work/cli$i"; done | tr '\n' ' ') >> "$work/turns"
done

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
line() { echo "$1 wall s: $(awk '{print $1}' "$2" | median)  user s: $(awk '{print $2}' "$2" | median)  sys s: $(awk '{print $3}' "$2" | median)  peak RSS KB: $(awk '{print $4}' "$2" | median)"; }
echo "turns: $turns"
line "du     " "$work/du"
for i in "${!clis[@]}"; do
  line "${clis[$i]}" "$work/cli$i"
  # In a turn: du's four fields, then each build's four.
  echo "  sys / du sys: $(awk -v f=$((4 * i + 7)) '$3 > 0 {print $f / $3}' "$work/turns" | median)  user + sys: $(awk '{print $2 + $3}' "$work/cli$i" | median)"
done
