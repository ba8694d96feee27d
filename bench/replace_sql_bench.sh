#!/bin/sh
# SQL benchmark of udf_replace and replacestring beside Firebird's built-in
# REPLACE, and of wordcount: 1,000,000 rows of 46-byte Latin-1 text in one
# embedded isql-fb session against a fresh database, the functions declared
# by the committed sql/udflib.sql. Prints the median elapsed time of each
# query over the rounds, the scan alone subtracted, and the ratios.
#   bench/replace_sql_bench.sh <build dir> [rounds]
set -eu
SRC=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:?usage: $0 <build dir> [rounds]}" && pwd)
ROUNDS=${2:-5}
FB=/usr/lib/x86_64-linux-gnu/firebird/3.0
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# A private Firebird root: the engine loads UDF libraries only from inside
# its UdfAccess directory, and needs a real intl/ for ISO8859_1.
mkdir -p "$WORK/root/UDF"
cp "$BUILD/fbroot/UDF/udflib.so" "$WORK/root/UDF/"
cp -r "$FB/intl" "$WORK/root/intl"
ln -s "$FB/plugins" "$WORK/root/plugins"
ln -s "$FB/firebird.msg" "$WORK/root/firebird.msg"
cp "$FB/plugins.conf" "$WORK/root/"
touch "$WORK/root/databases.conf"
printf 'Providers = Engine12\nUdfAccess = Restrict %s/root/UDF\n' "$WORK" > "$WORK/root/firebird.conf"
export FIREBIRD="$WORK/root"

QUERIES="scan REPLACE udf_replace replacestring_nocase wordcount"
{
    echo "SET NAMES UTF8; CREATE DATABASE '$WORK/b.fdb' DEFAULT CHARACTER SET UTF8;"
    cat "$SRC/sql/udflib.sql"
    cat <<'SQL'
CREATE TABLE t (s VARCHAR(60) CHARACTER SET ISO8859_1);
COMMIT;
SET TERM ^;
EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN
  WHILE (i < 1000000) DO BEGIN
    INSERT INTO t VALUES ('The quick brown fox jumps over the lazy dög ' || MOD(:i, 100));
    i = i + 1;
  END
END^
SET TERM ;^
COMMIT;
SET STATS ON;
SQL
    r=0
    while [ "$r" -lt "$ROUNDS" ]; do
        echo "SELECT 'scan' AS q, SUM(CHAR_LENGTH(s)) FROM t;"
        echo "SELECT 'REPLACE' AS q, SUM(CHAR_LENGTH(REPLACE(s, 'fox', 'wolf'))) FROM t;"
        echo "SELECT 'udf_replace' AS q, SUM(CHAR_LENGTH(udf_replace(s, 'fox', 'wolf'))) FROM t;"
        echo "SELECT 'replacestring_nocase' AS q, SUM(CHAR_LENGTH(replacestring(s, 'FOX', 'wolf', 1, 1))) FROM t;"
        echo "SELECT 'wordcount' AS q, SUM(wordcount(s)) FROM t;"
        r=$((r + 1))
    done
} | isql-fb -q -user SYSDBA > "$WORK/out.txt" 2>&1

# Pair each query label with the "Elapsed time" that follows it.
awk '
    /^(scan|REPLACE|udf_replace|replacestring_nocase|wordcount) / { q = $1 }
    /Elapsed time/ { if (q != "") { split($0, a, "="); t = a[2] + 0; print q, t; q = "" } }
' "$WORK/out.txt" | sort -k1,1 -k2,2n > "$WORK/times.txt"

awk -v qs="$QUERIES" '
    { v[$1, ++n[$1]] = $2 }
    END {
        k = split(qs, q, " ")
        for (i = 1; i <= k; i++) m[q[i]] = v[q[i], int((n[q[i]] + 1) / 2)]
        printf "median seconds per 1,000,000 rows (%d rounds)\n", n["scan"]
        for (i = 1; i <= k; i++)
            printf "  %-22s %.3f  (function alone %.3f s, %.2f us/row)\n", q[i], m[q[i]], m[q[i]] - m["scan"], m[q[i]] - m["scan"]
        b = m["REPLACE"] - m["scan"]
        if (b > 0) {
            printf "  udf_replace / built-in REPLACE:          %.1fx\n", (m["udf_replace"] - m["scan"]) / b
            printf "  replacestring nocase / built-in REPLACE: %.1fx\n", (m["replacestring_nocase"] - m["scan"]) / b
        }
    }
' "$WORK/times.txt"
grep -E 'Statement failed|error' "$WORK/out.txt" | head -5 || true
