#!/usr/bin/env bash
# Runs every libFuzzer program of a fuzz build for a bounded time and ends with one line per
# target: executions, coverage, corpus size and faults found.
#
# Each target fuzzes its working corpus BUILD/corpus/<target>/, which keeps what earlier runs found
# and is topped up from the committed seeds fuzz/corpus/<target>/ (never written to: they stay
# small), with the dictionary fuzz/<target>.dict where there is one, in JOBS processes. Faults go
# to BUILD/artifacts/<target>/ and make the exit status non-zero once every target has run.
#
# libFuzzer counts coverage differently with one process and in fork mode (JOBS > 1): compare
# figures of runs with the same JOBS only.
#
# Usage: tools/run-fuzz.sh BUILD SECONDS [JOBS]     (BUILD: the fuzz build folder; JOBS default 2)
set -uo pipefail

build=$1
seconds=$2
jobs=${3:-2}
src=$(cd "$(dirname "$0")/.." && pwd)

summary=()
faults=0
for bin in "$build"/fuzz/*_fuzz; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin")
  corpus=$build/corpus/$name
  artifacts=$build/artifacts/$name
  log=$build/logs/$name.log
  rm -rf "$artifacts"
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
  if [ -d "$src/fuzz/corpus/$name" ]; then
    find "$src/fuzz/corpus/$name" -maxdepth 1 -type f -exec cp -n -t "$corpus" {} +
  fi
  # A single allocation of more than 1 GiB is a fault (the corpus replay in make test agrees).
  opts=(-max_total_time="$seconds" -artifact_prefix="$artifacts/" -print_final_stats=1 -malloc_limit_mb=1024)
  [ -f "$src/fuzz/$name.dict" ] && opts+=(-dict="$src/fuzz/$name.dict")
  # Several processes share the work through libFuzzer's fork mode, which also keeps going past a
  # fault so that one run reports all it finds.
  [ "$jobs" -gt 1 ] && opts+=(-fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
  echo "== $name: $seconds s, $jobs process(es), log $log"
  "$bin" "${opts[@]}" "$corpus" >"$log" 2>&1
  status=$?

  # The last status line: "#N DONE cov: ..." from one process, "#N: cov: ..." from fork mode.
  last=$(grep -E '^#[0-9]+:?[[:space:]].*cov: [0-9]+ ft: [0-9]+ corp: [0-9]+' "$log" | tail -n 1)
  execs=$(sed -E 's/^#([0-9]+).*/\1/' <<<"$last")
  cov=$(sed -E 's/.* cov: ([0-9]+).*/\1/' <<<"$last")
  ft=$(sed -E 's/.* ft: ([0-9]+).*/\1/' <<<"$last")
  files=$(find "$corpus" -maxdepth 1 -type f | wc -l)
  kbytes=$(du -sk "$corpus" | cut -f1)
  found=$(find "$artifacts" -type f | wc -l)
  if [ "$found" -eq 0 ] && [ "$status" -ne 0 ]; then found=1; fi
  faults=$((faults + found))
  line=$(printf '%-22s %12s execs  cov %6s  ft %7s  corpus %5s files %6s KB  faults %s' \
    "$name" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$files" "$kbytes" "$found")
  summary+=("$line")
  if [ "$found" -ne 0 ]; then
    summary+=("    see $log and $artifacts/")
  fi
done

echo "== fuzzing summary ($seconds s per target)"
printf '%s\n' "${summary[@]}"
[ "$faults" -eq 0 ]
