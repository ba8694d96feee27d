#!/usr/bin/env bash
# Throughput of the BLOB and file functions on a 10 MB BLOB through the real
# Firebird 3 engine, beside a plain file copy of the same bytes.
#
# One embedded isql-fb session (FIREBIRD=<build>/fbroot) per round against a
# fresh database with sql/udflib.sql and sql/fileudf.sql run: a 10,000,000-byte
# file is loaded into a BLOB column once, then each operation runs N times
# (default 20) in one EXECUTE BLOCK and isql's elapsed time is taken:
#
#   blob_save     blob_save(<file>, b)                      BLOB -> file
#   blob_load     blobsize(blob_load(<file>))               file -> BLOB
#   blobcat       blobsize(blobcat(b, NULL))                BLOB -> BLOB
#   concat (ref)  octet_length(b || '')                     the engine's own BLOB copy
#   blobaspchar   octet_length(blobaspchar(b))              the whole 10 MB BLOB
#                 read into one buffer; the file has a NUL at byte 1,000, so
#                 the text returned is short (a text above 32,765 bytes is the
#                 engine's truncation error)
#   aspchar 32k   octet_length(blobaspchar(s)), s 32,000 bytes without NUL,
#                 50 x N times: the text itself returned to the engine
#   cp (ref)      cp <file> <file2>, N times, timed by the shell
#
# R rounds (default 5); figures are medians in MB/s (10^6 bytes) and the ratios
# to cp and to the engine's own BLOB copy. The operating system's page cache
# holds the file throughout.
#
# Usage: bench/blob_functions_sql_bench.sh [-B build] [-n times] [-r rounds]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
src=$(dirname "$here")
build=$src/build
n=20
rounds=5
while getopts "B:n:r:h" o; do
    case $o in
        B) build=$(cd "$OPTARG" && pwd) ;;
        n) n=$OPTARG ;;
        r) rounds=$OPTARG ;;
        *) sed -n '2,26p' "$0"; exit 2 ;;
    esac
done

export FIREBIRD=$build/fbroot FIREBIRD_LOCK=$build/fbroot/lock TMPDIR=$build/fbroot/tmp
[[ -f $FIREBIRD/firebird.conf && -f $FIREBIRD/UDF/udflib.so && -f $FIREBIRD/UDF/fileudf.so ]] ||
    { echo "no private Firebird root with the libraries under $FIREBIRD (build first)" >&2; exit 1; }
isql=$(command -v isql-fb)

work=$(mktemp -d "${TMPDIR:-/tmp}/blobbench.XXXXXX")
trap 'rm -rf "$work"' EXIT
size=10000000
head -c $size /dev/urandom >"$work/in.bin"
printf '\0' | dd of="$work/in.bin" bs=1 seek=1000 conv=notrunc status=none
text_reps=$((n * 50))

ops=(blob_save blob_load blobcat concat blobaspchar "aspchar 32k" cp)
declare -A mbs
block() {  # label, statement run $2 times with the INTO target :r
    printf 'EXECUTE BLOCK RETURNS (r INTEGER) AS DECLARE i INTEGER = 0; BEGIN WHILE (i < %s) DO BEGIN %s INTO :r; i = i + 1; END SUSPEND; END^\n' "$2" "$1"
}

for ((round = 1; round <= rounds; round++)); do
    rm -f "$work/db.fdb"
    {
        echo "CREATE DATABASE '$work/db.fdb' PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8;"
        echo "INPUT '$src/sql/udflib.sql';"
        echo "INPUT '$src/sql/fileudf.sql';"
        echo "CREATE TABLE t (id INTEGER, b BLOB SUB_TYPE 0);"
        echo "COMMIT;"
        echo "INSERT INTO t SELECT 1, blob_load('$work/in.bin') FROM RDB\$DATABASE;"
        echo "INSERT INTO t SELECT 2, blob_load('$work/in.bin') FROM RDB\$DATABASE;"
        echo "UPDATE t SET b = CAST(LPAD('', 32000, 'x') AS BLOB SUB_TYPE 0) WHERE id = 2;"
        echo "COMMIT;"
        echo "SET STATS ON;"
        echo "SET TERM ^;"
        block "SELECT blob_save('$work/out.bin', b) FROM t WHERE id = 1" $n
        block "SELECT blobsize(blob_load('$work/in.bin')) FROM RDB\$DATABASE" $n
        block "SELECT blobsize(blobcat(b, NULL)) FROM t WHERE id = 1" $n
        block "SELECT octet_length(b || '') FROM t WHERE id = 1" $n
        block "SELECT octet_length(blobaspchar(b)) FROM t WHERE id = 1" $n
        block "SELECT octet_length(blobaspchar(b)) FROM t WHERE id = 2" $text_reps
        echo "SET TERM ;^"
    } >"$work/run.sql"
    out=$("$isql" -q -i "$work/run.sql" 2>&1) || { echo "$out" >&2; exit 1; }
    mapfile -t secs < <(grep -o 'Elapsed time= *[0-9.]*' <<<"$out" | grep -o '[0-9.]*$')
    [[ ${#secs[@]} -eq 6 ]] || { echo "$out" >&2; exit 1; }
    cmp -s "$work/in.bin" "$work/out.bin" || { echo "blob_save wrote a different file" >&2; exit 1; }
    t0=$(date +%s%N)
    for ((i = 0; i < n; i++)); do cp "$work/in.bin" "$work/copy.bin"; done
    t1=$(date +%s%N)
    secs+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f", (b - a) / 1e9 }')")
    for k in 0 1 2 3 4 6; do
        mbs[${ops[$k]}]+="$(awk -v s="${secs[$k]}" -v b=$((n * size)) 'BEGIN { printf "%.1f", b / 1e6 / s }') "
    done
    mbs["aspchar 32k"]+="$(awk -v s="${secs[5]}" -v b=$((text_reps * 32000)) 'BEGIN { printf "%.1f", b / 1e6 / s }') "
done

median() { tr ' ' '\n' | grep . | sort -g | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
ref=$(median <<<"${mbs[cp]}")
eng=$(median <<<"${mbs[concat]}")
printf '%-12s %10s %10s %12s   (%d rounds, medians)\n' operation "MB/s" "ratio cp" "ratio concat" "$rounds"
for op in "${ops[@]}"; do
    m=$(median <<<"${mbs[$op]}")
    printf '%-12s %10.1f %10.2f %12.2f\n' "$op" "$m" "$(awk -v a="$m" -v b="$ref" 'BEGIN { print a / b }')" \
        "$(awk -v a="$m" -v b="$eng" 'BEGIN { print a / b }')"
done
