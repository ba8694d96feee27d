#!/bin/bash
# Fuzzes every registered function for a bounded time, several at once.
#
#   tests/fuzz/run_fuzz.sh BUILD_FUZZ_DIR SECONDS_PER_FUNCTION [JOBS]
#
# Seeds come from the literals of the SQL test files; each function keeps its
# own corpus below BUILD_FUZZ_DIR/corpus/<name>. A crash leaves its input
# (crash-*) and log in BUILD_FUZZ_DIR/findings/<name>/ and fails the run.
set -u
BUILD=$(cd "$1" && pwd) SECONDS_EACH=$2 JOBS=${3:-$(nproc)}
FUZZER=$BUILD/tests/fuzz/registry_fuzzer
SRC=$(cd "$(dirname "$0")/../.." && pwd)
[ -x "$FUZZER" ] || { echo "no fuzzer at $FUZZER" >&2; exit 2; }

seeds=$BUILD/seeds
rm -rf "$seeds" && mkdir -p "$seeds" "$BUILD/corpus" "$BUILD/findings"
from=$(find "$SRC/tests/sql" -name '*.test' | sort | paste -sd: -)
UDF_FUZZ_SEEDS=$seeds UDF_FUZZ_SEED_FROM=$from "$FUZZER"

fuzz_one() {
    local name=$1 corpus=$BUILD/corpus/$1 out=$BUILD/findings/$1 scratch=$BUILD/scratch/$1
    mkdir -p "$corpus" "$out" "$scratch"
    # The file functions write where they are told: in a scratch directory
    # (the harness keeps file names from leaving it), removed afterwards.
    if (cd "$scratch" && UDF_FUZZ_FUNCTION=$name exec "$FUZZER" -max_total_time="$SECONDS_EACH" -timeout=20 -rss_limit_mb=4096 \
        -max_len=70000 -artifact_prefix="$out/" -print_final_stats=1 "$corpus" "$seeds") > "$out/log" 2>&1; then
        local runs cov
        runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/log" | grep -o '[0-9]*$')
        cov=$(grep -o 'cov: [0-9]*' "$out/log" | tail -1 | grep -o '[0-9]*')
        echo "ok $name runs=${runs:-0} cov=${cov:-0}"
        rm -rf "$scratch"
        rmdir "$out" 2>/dev/null; rm -f "$out/log"; rmdir "$out" 2>/dev/null
    else
        echo "FAIL $name (see $out/log)"
        rm -rf "$scratch"
        grep -m3 -E 'ERROR|SUMMARY|runtime error' "$out/log" | sed 's/^/    /'
    fi
}
export -f fuzz_one
export BUILD FUZZER SECONDS_EACH seeds

start=$(date +%s)
UDF_FUZZ_LIST=1 "$FUZZER" | xargs -P "$JOBS" -I{} bash -c 'fuzz_one "$@"' _ {} > "$BUILD/fuzz_report.txt"
end=$(date +%s)
functions=$(wc -l < "$BUILD/fuzz_report.txt")
failed=$(grep -c '^FAIL' "$BUILD/fuzz_report.txt")
runs=$(grep -o "runs=[0-9]*" "$BUILD/fuzz_report.txt" | cut -d= -f2 | awk "{s+=\$1} END {print s+0}")
echo "fuzzed $functions functions for ${SECONDS_EACH} s each in $((end - start)) s, $failed failed, $runs executions"
grep '^FAIL' -A3 "$BUILD/fuzz_report.txt"
[ "$failed" -eq 0 ]
