#!/bin/sh
# 1,000,000-row SQL comparison of addday/addmonth with the built-in DATEADD
# and with the bundled fbudf's addDay/addMonth, in one embedded isql-fb
# session against a fresh database. Prints the median elapsed time of each
# statement over ROUNDS interleaved rounds, and each as a ratio to DATEADD,
# both for the whole statement and net of the bare scan.
#
#   bench/dates_sql_bench.sh [build-dir] [rounds]
set -eu
BUILD=$(cd "${1:-build}" && pwd)
ROUNDS=${2:-5}
SRC=$(cd "$(dirname "$0")/.." && pwd)
FBROOT=$BUILD/fbroot
FBUDF=/usr/lib/x86_64-linux-gnu/firebird/3.0/UDF/fbudf.so
WORK=$(mktemp -d "${TMPDIR:-/tmp}/dates_sql_bench.XXXXXX")
trap 'rm -rf "$WORK"; rm -f "$FBROOT/UDF/fbudf.so"' EXIT
[ -f "$FBROOT/UDF/udflib.so" ] || { echo "build udflib first ($FBROOT/UDF/udflib.so)" >&2; exit 1; }
cp "$FBUDF" "$FBROOT/UDF/fbudf.so"
export FIREBIRD="$FBROOT" FIREBIRD_LOCK="$FBROOT/lock" TMPDIR="$FBROOT/tmp" TZ=UTC LC_ALL=C
DB=$WORK/bench.fdb

{
    echo "CREATE DATABASE '$DB' USER 'SYSDBA' DEFAULT CHARACTER SET UTF8;"
    cat "$SRC/sql/udflib.sql"
    cat <<'SQL'
DECLARE EXTERNAL FUNCTION fb_addday TIMESTAMP, INTEGER RETURNS TIMESTAMP ENTRY_POINT 'addDay' MODULE_NAME 'fbudf';
DECLARE EXTERNAL FUNCTION fb_addmonth TIMESTAMP, INTEGER RETURNS TIMESTAMP ENTRY_POINT 'addMonth' MODULE_NAME 'fbudf';
CREATE TABLE t (ts TIMESTAMP);
COMMIT;
SET TERM ^;
EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN
  WHILE (i < 1000000) DO BEGIN
    INSERT INTO t VALUES (DATEADD(:i * 317 SECOND TO TIMESTAMP '2000-01-01 00:00:00')); i = i + 1;
  END
END^
SET TERM ;^
COMMIT;
SET STATS ON;
SQL
    r=0
    while [ $r -lt "$ROUNDS" ]; do
        cat <<'SQL'
SELECT 'scan', MAX(ts) FROM t;
SELECT 'addday_dateadd', MAX(DATEADD(1 DAY TO ts)) FROM t;
SELECT 'addday_udflib', MAX(addday(ts, 1)) FROM t;
SELECT 'addday_fbudf', MAX(fb_addday(ts, 1)) FROM t;
SELECT 'addmonth_dateadd', MAX(DATEADD(1 MONTH TO ts)) FROM t;
SELECT 'addmonth_udflib', MAX(addmonth(ts, 1)) FROM t;
SELECT 'addmonth_fbudf', MAX(fb_addmonth(ts, 1)) FROM t;
SQL
        r=$((r + 1))
    done
} > "$WORK/bench.sql"

isql-fb -q -user SYSDBA -i "$WORK/bench.sql" > "$WORK/out.txt" 2>&1
# Pair each statement label with the elapsed time that follows it.
awk '
    /^(scan|addday_|addmonth_)/ { label = $1 }
    /^Elapsed time *=/ && label != "" { sub(/.*= */, ""); sub(/ .*/, ""); print label, $0; label = "" }
' "$WORK/out.txt" > "$WORK/times.txt"
[ -s "$WORK/times.txt" ] || { cat "$WORK/out.txt" >&2; exit 1; }

awk '
    { t[$1] = t[$1] " " $2 }
    END {
        n = split("scan addday_dateadd addday_udflib addday_fbudf addmonth_dateadd addmonth_udflib addmonth_fbudf", names, " ")
        for (i = 1; i <= n; i++) {
            k = split(t[names[i]], v, " ")
            for (a = 1; a <= k; a++) for (b = a + 1; b <= k; b++) if (v[b] < v[a]) { x = v[a]; v[a] = v[b]; v[b] = x }
            med[names[i]] = (k % 2) ? v[(k + 1) / 2] : (v[k / 2] + v[k / 2 + 1]) / 2
        }
        printf "%-18s %9s %11s %11s %9s\n", "statement", "median s", "/ DATEADD", "net/DATEADD", "/ fbudf"
        for (i = 1; i <= n; i++) {
            s = names[i]; base = s; sub(/_.*/, "_dateadd", base); fb = s; sub(/_.*/, "_fbudf", fb)
            if (s == "scan") { printf "%-18s %9.3f\n", s, med[s]; continue }
            net = med[base] - med["scan"]
            printf "%-18s %9.3f %11.2f %11.1f %9.2f\n", s, med[s], med[s] / med[base], (net > 0 ? (med[s] - med["scan"]) / net : 0), med[s] / med[fb]
        }
    }
' "$WORK/times.txt"
