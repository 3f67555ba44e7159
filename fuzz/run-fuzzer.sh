#!/usr/bin/env bash
# Runs one fuzz target for a given time on a corpus made from its seeds, and keeps what it finds.
#   run-fuzzer.sh FUZZER SEEDS CORPUS CRASHES SECONDS [fresh]
# The seeds are copied into CORPUS (with "fresh": into an emptied CORPUS, as the CI tests do;
# otherwise the corpus grows from run to run). Crashing, leaking, slow or memory-hungry inputs are
# written into CRASHES; the exit status is the fuzzer's (0: nothing found).
set -euo pipefail
fuzzer=$1 seeds=$2 corpus=$3 crashes=$4 seconds=$5 mode=${6:-}
[ -x "$fuzzer" ] || { echo "run-fuzzer.sh: no fuzz target $fuzzer" >&2; exit 2; }
[ "$mode" = fresh ] && rm -rf "$corpus"
mkdir -p "$corpus" "$crashes"
cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
log="$corpus.log"
echo "$(basename "$fuzzer"): ${seconds} s on $(ls "$corpus" | wc -l) inputs in $corpus"
status=0
QT_QPA_PLATFORM=offscreen "$fuzzer" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$crashes/" "$corpus" >"$log" 2>&1 || status=$?
grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+ *DONE)' "$log" || true
if [ "$status" -ne 0 ]; then
    tail -n 60 "$log"
    echo "$(basename "$fuzzer") found a fault (exit $status); the input is kept in $crashes, the log in $log"
fi
exit "$status"
