#!/usr/bin/env bash
# Per-row cost of SQL expressions through the real Firebird 3 engine.
#
# One embedded isql-fb session (FIREBIRD=<build>/fbroot) against a fresh
# database: sql/udflib.sql is run, sql/udflib_udr.sql with every function
# renamed udr_<name> (the UDR binding, from <fbroot>/plugins/udr), the bundled
# ib_udf is declared with every
# function renamed ib_<name> and its texts declared CHARACTER SET NONE, the
# bundled fbudf with every function renamed fb_<name> (ib_udf.so and fbudf.so
# are copied into <fbroot>/UDF, the only directory UdfAccess allows), a table
# of N rows (default 1,000,000) is filled once, and every expression is timed as
#
#   SELECT COUNT(*) FROM bench_rows WHERE (expression) IS NOT NULL
#
# R times (default 3), round robin so that noise spreads evenly. The bare scan
# (WHERE s IS NOT NULL) is timed the same way and subtracted: the figures are
# the cost of the expression per row, in microseconds, from the median of the
# elapsed and of the CPU time isql reports (user time of the process: the
# signal-handler system calls around every UDF call show in elapsed only).
# Ratios use the elapsed medians.
#
# Usage:
#   bench/sql_bench.sh [-B build] [-n rows] [-r reps] [-f file] ['label | expr [| ref]' ...]
#
# Benchmark file (-f, bench/*.sqlbench) and arguments: one entry per line, '#'
# starts a comment; fields are separated by ' | ' (a bar with blanks around it,
# so || stays in an expression).
#   label | expression [| reference label]   timed; the ratio to the reference is printed
#   setup | SQL statement;                    run once before the timing (declarations ...)
#   column | name TYPE = value                 one more column of bench_rows; value is
#                                              an expression of the row number :n
# Columns of bench_rows: i INTEGER (0 .. N-1), s VARCHAR(40) (UTF8, the database
# default), l VARCHAR(40) CHARACTER SET ISO8859_1; s and l hold the same text,
# '  row <i> of the benchmark  ' (blanks at both ends); then the file's columns.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
src=$(dirname "$here")
build=$src/build
rows=1000000
reps=3
listfile=
entries=()

while getopts "B:n:r:f:h" o; do
    case $o in
        B) build=$(cd "$OPTARG" && pwd) ;;
        n) rows=$OPTARG ;;
        r) reps=$OPTARG ;;
        f) listfile=$OPTARG ;;
        *) sed -n '2,/^set -euo/{/^#/p}' "$0"; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[[ -n $listfile ]] && while IFS= read -r line; do entries+=("$line"); done <"$listfile"
for a in "$@"; do entries+=("$a"); done

# Another engine (tests/support/firebird4.sh --): SQL_BENCH_FBHOME its
# installation as seen from here, SQL_BENCH_FBROOT its root, SQL_BENCH_ISQL
# the isql command, SQL_BENCH_TMP a work directory the engine sees too.
fbhome=${SQL_BENCH_FBHOME:-/usr/lib/x86_64-linux-gnu/firebird/3.0}
fbroot=${SQL_BENCH_FBROOT:-$build/fbroot}
udfdir=$build/fbroot/UDF
read -r -a isql <<<"${SQL_BENCH_ISQL:-isql-fb}"
[[ -f $udfdir/udflib.so ]] || { echo "no $udfdir/udflib.so: build first" >&2; exit 1; }

# The private root: the tests' CMake normally makes it; fill in what is missing.
mkdir -p "$fbroot/lock" "$fbroot/tmp" "$fbroot/intl"
[[ -e $fbroot/plugins ]] || ln -s "$fbhome/plugins" "$fbroot/plugins"
[[ -e $fbroot/firebird.msg ]] || ln -s "$fbhome/firebird.msg" "$fbroot/firebird.msg"
for f in "$fbhome"/intl/*; do [[ -e $fbroot/intl/$(basename "$f") ]] || cp -L "$f" "$fbroot/intl/"; done
[[ -e $fbroot/plugins.conf ]] || cp "$fbhome/plugins.conf" "$fbroot/plugins.conf"
[[ -e $fbroot/firebird.conf ]] || printf 'UdfAccess = Restrict %s\nTempDirectories = %s\n' "$udfdir" "$fbroot/tmp" >"$fbroot/firebird.conf"
# Firebird 4 ships neither ib_udf nor fbudf.
bundled=
if [[ -f $fbhome/UDF/ib_udf.so ]]; then
    bundled=1
    cp -u "$fbhome/UDF/ib_udf.so" "$udfdir/ib_udf.so"
    cp -u "$fbhome/UDF/fbudf.so" "$udfdir/fbudf.so"
fi

work=$(mktemp -d "${SQL_BENCH_TMP:-${TMPDIR:-/tmp}}/sqlbench.XXXXXX")
trap 'rm -rf "$work"' EXIT
db=$work/bench.fdb
script=$work/bench.sql

trim() { local x=$1; x=${x#"${x%%[![:space:]]*}"}; x=${x%"${x##*[![:space:]]}"}; printf '%s' "$x"; }

labels=() exprs=() refs=() setups=() col_defs= col_vals=
for e in "${entries[@]}"; do
    e=$(trim "${e%%#*}")
    [[ -z $e ]] && continue
    # Fields are separated by ' | ' (blanks around the bar), so that an
    # expression may hold the concatenation operator ||.
    e=" ${e} "
    label=$(trim "${e%%" | "*}") rest=${e#*" | "} ref=
    [[ $rest == "$e" ]] && { echo "no ' | ' in: $e" >&2; exit 2; }
    expr=$rest
    if [[ $label != setup && $label != column && $rest == *" | "* ]]; then expr=${rest%" | "*} ref=${rest##*" | "}; fi
    expr=$(trim "$expr") ref=$(trim "$ref")
    if [[ $label == setup ]]; then setups+=("$expr"); continue; fi
    if [[ $label == column ]]; then
        [[ $expr == *" = "* ]] || { echo "no ' = ' in column: $expr" >&2; exit 2; }
        col_defs+=", ${expr%%" = "*}" col_vals+=", ${expr#*" = "}"
        continue
    fi
    labels+=("$label") exprs+=("$expr") refs+=("$ref")
done
[[ ${#labels[@]} -gt 0 ]] || { echo "nothing to measure" >&2; exit 2; }

{
    echo "SET NAMES UTF8;"
    echo "CREATE DATABASE '$db' PAGE_SIZE 16384 DEFAULT CHARACTER SET UTF8;"
    cat "$src/sql/udflib.sql"
    # Its CSTRINGs carry no character set (the database default, UTF8, would make
    # CSTRING(32767) too long): declare them NONE, the bytes as they are.
    if [[ -n $bundled ]]; then
        sed -E -e 's/(DECLARE EXTERNAL FUNCTION[[:space:]]+)([A-Za-z0-9_$]+)/\1ib_\2/I' \
            -e 's/(CSTRING\([0-9]+\))/\1 CHARACTER SET NONE/g' "$fbhome/UDF/ib_udf.sql"
        sed -E -e 's/(DECLARE EXTERNAL FUNCTION[[:space:]]+)([A-Za-z0-9_$]+)/\1fb_\2/I' "$fbhome/UDF/fbudf.sql"
    fi
    # The UDR binding at its default lengths, every function renamed udr_<name>.
    if [[ -f $build/fbroot/plugins/udr/libudflib_udr.so ]]; then
        sed -E -e 's/(CREATE OR ALTER FUNCTION[[:space:]]+)([A-Za-z0-9_$]+)/\1udr_\2/I' "$src/sql/udflib_udr.sql"
    fi
    echo "COMMIT;"
    for s in "${setups[@]}"; do echo "$s"; done
    echo "COMMIT;"
    echo "CREATE TABLE bench_rows (i INTEGER, s VARCHAR(40), l VARCHAR(40) CHARACTER SET ISO8859_1$col_defs);"
    echo "COMMIT;"
    echo "SET TERM ^;"
    echo "EXECUTE BLOCK AS DECLARE n INTEGER = 0; DECLARE t VARCHAR(40); BEGIN"
    echo "  WHILE (n < $rows) DO BEGIN t = '  row ' || n || ' of the benchmark  ';"
    echo "    INSERT INTO bench_rows VALUES (:n, :t, :t$col_vals); n = n + 1; END END^"
    echo "SET TERM ;^"
    echo "COMMIT;"
    # Warm the cache, then time.
    echo "SELECT COUNT(*) FROM bench_rows;"
    echo "SET LIST ON;"
    echo "SET STATS ON;"
    for ((r = 0; r < reps; r++)); do
        echo "SELECT '@@baseline' AS tag, COUNT(*) AS n FROM bench_rows WHERE s IS NOT NULL;"
        for k in "${!labels[@]}"; do
            echo "SELECT '@@$k' AS tag, COUNT(*) AS n FROM bench_rows WHERE (${exprs[$k]}) IS NOT NULL;"
        done
    done
} >"$script"

out=$work/out.txt
echo "filling $rows rows and timing ${#labels[@]} expressions x $reps ..." >&2
FIREBIRD=$fbroot FIREBIRD_LOCK=$fbroot/lock TMPDIR=$fbroot/tmp "${isql[@]}" -q -i "$script" >"$out" 2>&1 || true
if grep -q -E 'Statement failed|SQLSTATE' "$out"; then
    echo "isql reported errors:" >&2
    grep -B2 -A6 -E 'Statement failed' "$out" >&2
    exit 1
fi

# tag, elapsed seconds, cpu seconds per timed statement
awk '/^TAG /{tag=$2} /^Elapsed time=/{el=$3} /^Cpu = /{ if (tag != "") print tag, el, $3; tag="" }' "$out" >"$work/times.txt"

median() { sort -g | awk '{a[NR]=$1} END{ if (NR==0) print "nan"; else if (NR%2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2 }'; }
base_el=$(awk '$1=="@@baseline"{print $2}' "$work/times.txt" | median)
base_cpu=$(awk '$1=="@@baseline"{print $3}' "$work/times.txt" | median)

declare -A el_us_of
printf '%-24s %12s %12s %18s  %s\n' "label" "us/row(el)" "us/row(cpu)" "ratio" "expression"
printf '%-24s %12.3f %12.3f %18s  %s\n' "(bare scan)" "$(echo "$base_el * 1000000 / $rows" | bc -l)" \
    "$(echo "$base_cpu * 1000000 / $rows" | bc -l)" "" "WHERE s IS NOT NULL"
for k in "${!labels[@]}"; do
    el=$(awk -v t="@@$k" '$1==t{print $2}' "$work/times.txt" | median)
    cpu=$(awk -v t="@@$k" '$1==t{print $3}' "$work/times.txt" | median)
    cpu_us=$(echo "($cpu - $base_cpu) * 1000000 / $rows" | bc -l)
    el_us=$(echo "($el - $base_el) * 1000000 / $rows" | bc -l)
    el_us_of[${labels[$k]}]=$el_us
    ratio=
    ref=${refs[$k]}
    if [[ -n $ref && -n ${el_us_of[$ref]:-} ]]; then
        ratio=$(echo "$el_us / ${el_us_of[$ref]}" | bc -l | xargs printf '%.2f')
        ratio="${ratio}x $ref"
    fi
    printf '%-24s %12.3f %12.3f %18s  %s\n' "${labels[$k]}" "$el_us" "$cpu_us" "$ratio" "${exprs[$k]}"
done
