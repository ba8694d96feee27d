#!/bin/bash
# Runs SQL test files through the embedded engine under valgrind (memcheck),
# several at once, and fails on any invalid read or write, use of an
# uninitialised value, bad free or definite leak with a frame in our
# libraries (the engine's and ICU's own findings are not ours to judge), and
# on a runner that died. Wrong answers are only reported: valgrind computes
# long double in 64 bits, so the extended-precision functions answer
# differently under it.
#
#   run_valgrind.sh SQLTEST JOBS file.test...
set -u
SQLTEST=$1 JOBS=$2
shift 2
OUT=$(mktemp -d "${TMPDIR:-/tmp}/udfvg.XXXXXX")
trap 'rm -rf "$OUT"' EXIT

one() {
    local file=$1 xml
    xml=$OUT/$(echo "$file" | tr '/' '_').xml
    valgrind -q --error-exitcode=0 --xml=yes --xml-file="$xml" --leak-check=full --num-callers=30 \
        "$SQLTEST" "$file" > "$xml.out" 2>&1
    local rc=$?
    # One line per error: its kind, then whether a frame lies in udflib.so or fileudf.so.
    awk '/<error>/ {kind=""; ours=0} /<kind>/ {gsub(/.*<kind>|<\/kind>.*/, ""); kind=$0}
         /<obj>.*\/(udflib|fileudf)\.so<\/obj>/ {ours=1}
         /<\/error>/ { if (ours && kind !~ /^Leak_(PossiblyLost|StillReachable|IndirectlyLost)$/) print kind }' \
        "$xml" > "$xml.ours"
    if [ -s "$xml.ours" ] || [ $rc -gt 1 ]; then
        echo "FAIL $file (runner status $rc): $(sort "$xml.ours" | uniq -c | tr '\n' ' ')"
        tail -5 "$xml.out"
        return 1
    fi
    if [ $rc -eq 1 ]; then
        echo "ok $file (memory clean; $(grep -c 'wrong result' "$xml.out") answers differ under valgrind's 64-bit long double)"
    else
        echo "ok $file"
    fi
}
export -f one
export SQLTEST OUT

printf '%s\n' "$@" | xargs -P "$JOBS" -I{} bash -c 'one "$@"' _ {} | tee "$OUT/report"
failed=$(grep -c '^FAIL' "$OUT/report")
echo "valgrind: $# files, $failed with findings in our code"
[ "$failed" -eq 0 ]
