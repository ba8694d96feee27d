#!/bin/sh
# SQL benchmark of udf_upper beside Firebird's built-in UPPER and the bundled
# ib_udf lower: 1,000,000 rows of 30-byte Latin-1 text in one embedded isql-fb
# session against a fresh database. Prints the median elapsed time of each
# query over the rounds, the scan alone subtracted, and the ratios.
#   bench/case_sql_bench.sh <build dir> [rounds]
set -eu
BUILD=$(cd "${1:?usage: $0 <build dir> [rounds]}" && pwd)
ROUNDS=${2:-5}
FB=/usr/lib/x86_64-linux-gnu/firebird/3.0
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# A private Firebird root: the engine loads UDF libraries only from inside
# its UdfAccess directory, and needs a real intl/ for ISO8859_1.
mkdir -p "$WORK/root/UDF"
cp "$BUILD/fbroot/UDF/udflib.so" "$FB/UDF/ib_udf.so" "$WORK/root/UDF/"
cp -r "$FB/intl" "$WORK/root/intl"
ln -s "$FB/plugins" "$WORK/root/plugins"
ln -s "$FB/firebird.msg" "$WORK/root/firebird.msg"
cp "$FB/plugins.conf" "$WORK/root/"
touch "$WORK/root/databases.conf"
printf 'Providers = Engine12\nUdfAccess = Restrict %s/root/UDF\n' "$WORK" > "$WORK/root/firebird.conf"
export FIREBIRD="$WORK/root"

{
    echo "SET NAMES UTF8; CREATE DATABASE '$WORK/b.fdb' DEFAULT CHARACTER SET UTF8;"
    cat <<'SQL'
DECLARE EXTERNAL FUNCTION udf_upper CSTRING(32765) CHARACTER SET ISO8859_1 NULL
  RETURNS CSTRING(32765) CHARACTER SET ISO8859_1 FREE_IT ENTRY_POINT 'upper' MODULE_NAME 'udflib';
DECLARE EXTERNAL FUNCTION ib_lower CSTRING(255)
  RETURNS CSTRING(255) FREE_IT ENTRY_POINT 'IB_UDF_lower' MODULE_NAME 'ib_udf';
CREATE TABLE t (s VARCHAR(40) CHARACTER SET ISO8859_1);
COMMIT;
SET TERM ^;
EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN
  WHILE (i < 1000000) DO BEGIN
    INSERT INTO t VALUES ('M' || 'üller-Lüdenscheidt straße ' || MOD(:i, 1000));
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
        echo "SELECT 'udf_upper' AS q, SUM(CHAR_LENGTH(udf_upper(s))) FROM t;"
        echo "SELECT 'UPPER' AS q, SUM(CHAR_LENGTH(UPPER(s))) FROM t;"
        echo "SELECT 'ib_lower' AS q, SUM(CHAR_LENGTH(ib_lower(s))) FROM t;"
        r=$((r + 1))
    done
} | isql-fb -q -user SYSDBA > "$WORK/out.txt" 2>&1

# Pair each query label with the "Elapsed time" that follows it.
awk '
    /^(scan|udf_upper|UPPER|ib_lower) / { q = $1 }
    /Elapsed time/ { if (q != "") { split($0, a, "="); t = a[2] + 0; print q, t; q = "" } }
' "$WORK/out.txt" | sort -k1,1 -k2,2n > "$WORK/times.txt"

awk '
    { v[$1, ++n[$1]] = $2 }
    END {
        split("scan udf_upper UPPER ib_lower", qs, " ")
        for (i = 1; i <= 4; i++) { q = qs[i]; m[q] = v[q, int((n[q] + 1) / 2)] }
        printf "median seconds per 1,000,000 rows (%d rounds)\n", n["scan"]
        for (i = 1; i <= 4; i++) { q = qs[i]; printf "  %-10s %.3f s  (beyond the scan: %.2f us per row)\n", q, m[q], m[q] - m["scan"] }
        u = m["udf_upper"] - m["scan"]; b = m["UPPER"] - m["scan"]; l = m["ib_lower"] - m["scan"]
        if (b > 0) printf "  udf_upper / built-in UPPER: %.1fx\n", u / b
        if (l > 0) printf "  udf_upper / ib_udf lower:   %.2fx\n", u / l
    }
' "$WORK/times.txt"
grep -E 'Statement failed|error' "$WORK/out.txt" | head -5 || true
