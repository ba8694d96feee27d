#!/usr/bin/env bash
# The whole comparison of the call paths, per engine: the built-in, our legacy
# UDF (sql/udflib.sql), our UDR with texts declared short (4,000 bytes, 1,000
# UTF-8 characters) and in full (32,765 bytes, 8,191 characters), and the
# bundled peer (ib_udf and fbudf as legacy UDFs; on Firebird 4 and 5 also
# udf_compat, the UDR the engine ships), on Firebird 3 (the build's fbroot),
# 4 (the chroot of tests/support/firebird4.sh; needs root) and 5 (the
# relocatable tarball of /work/shared/firebird, unpacked into <build>/fb5).
#
#   bench/udr_compare.sh [-B build] [-n rows] [-r rounds] [-e "3 4 5"] [-o dir] [-k kinds] [-b module] [-P] [-R]
#
# -k measures only these columns (default all: "builtin legacy udr4 udr32
# peer peerudr floor").
# -b MODULE also measures this build of libudflib_udr.so (another commit's),
# declared as the short set under the module name udflib_before (b4_<name>),
# in the same rounds: the column "UDR before".
# -R prints the tables of the run in -o again (after an interrupted run: of
# the rounds that finished).
# -P profiles instead (perf record -e cpu-clock, DWARF call graphs) one
# SELECT MAX(f(...)) over the table per UDR kind (fixed-size, short text, full
# text, BLOB length, BLOB read) and prints where the samples fall
# (bench/udr_profile_share.py): the binding's own code, the C library called
# from it, the function, the engine called from the binding (BLOB calls), the
# rest of the engine.
#
# Per engine: one fresh database with all the declarations and a table of N
# rows (default 1,000,000); then <build>/bench/sql_timer runs every statement
#   SELECT COUNT(*) FROM bench_rows WHERE (expression) IS NOT NULL
# R times (default 5) round robin, the bare scan (WHERE l IS NOT NULL) first
# in each round. A figure is the median over the rounds of (statement - scan
# of the same round) per row, in µs: elapsed, and CPU (user + system of the
# process, which is the engine's: it runs embedded). The printed tables are
# those of bench/README.md; the raw times stay in the output directory
# (default <build>/udr_compare).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
src=$(dirname "$here")
build=$src/build
rows=1000000
rounds=5
engines="3 4 5"
outdir=

# ---- the cases: name | built-in | legacy | UDR | peer (legacy) | peer (UDR) | floor
# "-" for none; in the UDR column @ stands for the prefix of the declaration
# set (u4_ short, u32_ full); a UDR without text arguments or result is the
# same declaration in both sets and measured once. The floor is the module of
# bench/udr_floor.cpp: a UDR of the same message shape doing no more than any
# UDR must (for a BLOB: open as stored, one info call, the segments, close).
cases=(
    "addmonth|DATEADD(1 MONTH TO ts)|addmonth(ts, 1)|@addmonth(ts, 1)|fb_addMonth(ts, 1)|-|floor_ts(ts, 1)"
    "invl|COALESCE(i, 0)|invl(i, 0)|@invl(i, 0)|fb_invl(i, 0)|-|floor_invl(i, 0)"
    "f_sqrt|SQRT(d)|f_sqrt(d)|@f_sqrt(d)|ib_sqrt(d)|-|floor_c2f(d)"
    "c2f|1.8 * d + 32|c2f(d)|@c2f(d)|-|-|floor_c2f(d)"
    "modulo (peers: div)|MOD(i, 7)|modulo(i, 7)|@modulo(i, 7)|ib_div(i, 7)|uc_div(i, 7)|floor_invl(i, 7)"
    "mid|SUBSTRING(l FROM 3 FOR 4)|mid(l, 2, 4)|@mid(l, 2, 4)|ib_substr(l, 3, 6)|-|-"
    "stringlength|CHAR_LENGTH(l)|stringlength(l)|@stringlength(l)|ib_strlen(l)|-|-"
    "blobsize|OCTET_LENGTH(b)|blobsize(b)|@blobsize(b)|-|-|floor_bloblen(b)"
    "bloblinecount|-|bloblinecount(b)|@bloblinecount(b)|-|-|floor_blobread_info(b)"
    "blobaspchar|CAST(b AS VARCHAR(100) CHARACTER SET ISO8859_1)|blobaspchar(b)|@blobaspchar(b)|-|-|floor_blobread_info(b)"
    "floor: read to the end marker, no info|-|-|-|-|-|floor_blobread(b)"
    "strblob|CAST(l AS BLOB SUB_TYPE TEXT)|strblob(l)|@strblob(l)|fb_string2blob(l)|-|-"
)
texty=" mid stringlength blobaspchar strblob "  # the cases whose UDR declarations differ between the sets

inner=
profile=
report_only=
kinds="builtin legacy udr4 udr32 peer peerudr floor"
before=
while getopts "B:n:r:e:o:k:b:I:PRh" o; do
    case $o in
        B) build=$(cd "$OPTARG" && pwd) ;;
        n) rows=$OPTARG ;;
        r) rounds=$OPTARG ;;
        e) engines=$OPTARG ;;
        o) outdir=$OPTARG ;;
        P) profile=1 ;;
        k) kinds=$OPTARG ;;
        b) before=$(realpath "$OPTARG") ;;
        R) report_only=1 ;;  # print the tables of an earlier run (-o) only
        I) inner=$OPTARG ;;  # internal: measure this engine here (Firebird 4: inside firebird4.sh)
        *) sed -n '2,/^set -euo/{/^#/p}' "$0"; exit 2 ;;
    esac
done
outdir=${outdir:-$build/udr_compare}
mkdir -p "$outdir"
outdir=$(cd "$outdir" && pwd)
timer=$build/bench/sql_timer
[[ -x $timer ]] || { echo "no $timer: build first" >&2; exit 1; }
[[ -f $build/fbroot/UDF/udflib.so && -f $build/fbroot/plugins/udr/libudflib_udr.so && -f $build/fbroot/plugins/udr/libudr_floor.so ]] || { echo "build first" >&2; exit 1; }
fb3home=/usr/lib/x86_64-linux-gnu/firebird/3.0

# The declarations and the table, as one isql script.
make_script() {  # make_script DB UDF_COMPAT_SQL
    local db=$1 compat=$2
    echo "SET NAMES UTF8;"
    echo "CREATE DATABASE '$db' PAGE_SIZE 16384 DEFAULT CHARACTER SET UTF8;"
    cat "$src/sql/udflib.sql"
    sed -E -e 's/(DECLARE EXTERNAL FUNCTION[[:space:]]+)([A-Za-z0-9_$]+)/\1ib_\2/I' \
        -e 's/(CSTRING\([0-9]+\))/\1 CHARACTER SET NONE/g' "$fb3home/UDF/ib_udf.sql"
    sed -E -e 's/(DECLARE EXTERNAL FUNCTION[[:space:]]+)([A-Za-z0-9_$]+)/\1fb_\2/I' "$fb3home/UDF/fbudf.sql"
    # ib_udf.sql leaves sqrt commented out; its entry point is there.
    echo "DECLARE EXTERNAL FUNCTION ib_sqrt DOUBLE PRECISION RETURNS DOUBLE PRECISION BY VALUE ENTRY_POINT 'IB_UDF_sqrt' MODULE_NAME 'ib_udf';"
    # Its declarations only (the file ends with sample queries).
    [[ -n $compat ]] && awk 'tolower($0) ~ /^create function/ {on = 1} on {print} tolower($0) ~ /engine udr;/ {on = 0}' "$compat" |
        sed -E -e 's/(create function[[:space:]]+)([A-Za-z0-9_$]+)/\1uc_\2/I'
    sed -E -e 's/(CREATE OR ALTER FUNCTION[[:space:]]+)([A-Za-z0-9_$]+)/\1u4_\2/I' "$work/udr4.sql"
    sed -E -e 's/(CREATE OR ALTER FUNCTION[[:space:]]+)([A-Za-z0-9_$]+)/\1u32_\2/I' "$work/udr32.sql"
    [[ -n $before ]] && sed -E -e 's/(CREATE OR ALTER FUNCTION[[:space:]]+)([A-Za-z0-9_$]+)/\1b4_\2/I' \
        -e "s/'udflib_udr!/'udflib_before!/" "$work/udr4.sql"
    local f name args ret
    for f in "c2f|x DOUBLE PRECISION|DOUBLE PRECISION" "invl|i INTEGER, d INTEGER|INTEGER" \
             "ts|ts TIMESTAMP, n INTEGER|TIMESTAMP" "bloblen|b BLOB|INTEGER" "blobread|b BLOB|INTEGER" \
             "blobread_info|b BLOB|INTEGER"; do
        IFS='|' read -r name args ret <<<"$f"
        echo "CREATE FUNCTION floor_$name ($args) RETURNS $ret EXTERNAL NAME 'udr_floor!$name' ENGINE UDR;"
    done
    cat <<EOF
COMMIT;
CREATE TABLE bench_rows (i INTEGER, l VARCHAR(40) CHARACTER SET ISO8859_1, ts TIMESTAMP, d DOUBLE PRECISION,
  b BLOB SUB_TYPE TEXT CHARACTER SET ISO8859_1);
COMMIT;
SET TERM ^;
EXECUTE BLOCK AS DECLARE n INTEGER = 0; DECLARE t VARCHAR(40); BEGIN
  WHILE (n < $rows) DO BEGIN t = '  row ' || n || ' of the benchmark  ';
    INSERT INTO bench_rows VALUES (:n, :t, DATEADD(:n SECOND TO TIMESTAMP '2009-09-25 14:05:09'), :n * 0.5 + 1,
      'blob row ' || :n || ' of the benchmark');
    n = n + 1; END END^
SET TERM ;^
COMMIT;
SELECT COUNT(*) FROM bench_rows;
EOF
}

# The statements, one "label<TAB>SQL" per line; the scan first.
make_statements() {  # make_statements HAS_UDF_COMPAT
    local q="SELECT COUNT(*) FROM bench_rows WHERE"
    printf 'scan\t%s l IS NOT NULL\n' "$q"
    local c name bi le ud pe pu fl k=0
    want() { [[ " $kinds " == *" $1 "* ]]; }
    for c in "${cases[@]}"; do
        IFS='|' read -r name bi le ud pe pu fl <<<"$c"
        [[ $bi != - ]] && want builtin && printf 'c%d.builtin\t%s (%s) IS NOT NULL\n' $k "$q" "$bi"
        [[ $le != - ]] && want legacy && printf 'c%d.legacy\t%s (%s) IS NOT NULL\n' $k "$q" "$le"
        if [[ $ud != - ]]; then
            want udr4 && printf 'c%d.udr4\t%s (%s) IS NOT NULL\n' $k "$q" "${ud/@/u4_}"
            [[ -n $before ]] && printf 'c%d.before\t%s (%s) IS NOT NULL\n' $k "$q" "${ud/@/b4_}"
            [[ $texty == *" $name "* ]] && want udr32 && printf 'c%d.udr32\t%s (%s) IS NOT NULL\n' $k "$q" "${ud/@/u32_}"
        fi
        [[ $pe != - ]] && want peer && printf 'c%d.peer\t%s (%s) IS NOT NULL\n' $k "$q" "$pe"
        [[ $pu != - && -n $1 ]] && want peerudr && printf 'c%d.peerudr\t%s (%s) IS NOT NULL\n' $k "$q" "$pu"
        [[ $fl != - ]] && want floor && printf 'c%d.floor\t%s (%s) IS NOT NULL\n' $k "$q" "$fl"
        k=$((k + 1))
    done
    return 0
}

# measure ENGINE ROOT COMPAT_SQL RUN...: RUN runs a command with the engine's
# environment (FIREBIRD=ROOT); isql is "RUN isql-command".
measure() {
    local engine=$1 root=$2 compat=$3 isql=$4
    shift 4
    local run=("$@")
    work=$(mktemp -d "$root/tmp/udrcmp.XXXXXX")
    chmod 755 "$work"
    "$build/gen_decls" udr udflib "$work/udr4.sql" --text 4000 --utf8 1000 --result 4000
    "$build/gen_decls" udr udflib "$work/udr32.sql" --text 32765 --utf8 8191 --result 32765
    make_script "$work/bench.fdb" "$compat" >"$work/setup.sql"
    make_statements "$compat" >"$work/statements.txt"
    echo "Firebird $engine: filling $rows rows ..." >&2
    "${run[@]}" $isql -q -i "$work/setup.sql" >"$work/setup.out" 2>&1 || true
    if grep -q -E 'Statement failed|SQLSTATE' "$work/setup.out"; then
        grep -B2 -A6 -E 'Statement failed' "$work/setup.out" | head -40 >&2
        exit 1
    fi
    if [[ -n $profile ]]; then
        local p label sql
        for p in "addmonth|u4_addmonth(ts, 1)" "mid_4000|u4_mid(l, 2, 4)" "mid_32765|u32_mid(l, 2, 4)" \
                 "blobsize|u4_blobsize(b)" "bloblinecount|u4_bloblinecount(b)" "legacy_blobsize|blobsize(b)"; do
            label=${p%%|*} sql=${p#*|}
            printf '%s\tSELECT MAX(%s) FROM bench_rows\n' "$label" "$sql" >"$work/one.txt"
            echo "Firebird $engine: profiling $label ..." >&2
            perf record -q -e cpu-clock -F 1999 --call-graph dwarf,16384 -o "$outdir/fb$engine.$label.perf" -- \
                "${run[@]}" "$timer" "$work/bench.fdb" 1 "$work/one.txt" >"$outdir/fb$engine.$label.time" 2>/dev/null
            perf script -i "$outdir/fb$engine.$label.perf" 2>/dev/null | python3 "$here/udr_profile_share.py" \
                "Firebird $engine $label ($(awk '{printf "%.2f s", $3}' "$outdir/fb$engine.$label.time"))" "$rows" 1999 \
                >"$outdir/fb$engine.$label.share"
            cat "$outdir/fb$engine.$label.share"
        done
        rm -rf "$work"
        return
    fi
    echo "Firebird $engine: timing $(($(wc -l <"$work/statements.txt") - 1)) statements x $rounds rounds ..." >&2
    { echo "# load before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"; } >"$outdir/fb$engine.times"
    "${run[@]}" "$timer" "$work/bench.fdb" "$rounds" "$work/statements.txt" >>"$outdir/fb$engine.times"
    echo "# load after: $(cut -d' ' -f1-3 /proc/loadavg)" >>"$outdir/fb$engine.times"
    cp "$work/statements.txt" "$outdir/fb$engine.statements"
    printf "CONNECT '%s';\nSELECT rdb\$get_context('SYSTEM', 'ENGINE_VERSION') AS v FROM rdb\$database;\n" \
        "$work/bench.fdb" >"$work/version.sql"
    "${run[@]}" $isql -q -i "$work/version.sql" 2>&1 | awk '$1 ~ /^[0-9]+\.[0-9]/{print "# engine " $1}' >>"$outdir/fb$engine.times"
    rm -rf "$work"
}

run_fb3() {
    local root=$build/fbroot
    mkdir -p "$root/lock" "$root/tmp" "$root/intl"
    [[ -e $root/plugins ]] || ln -s "$fb3home/plugins" "$root/plugins"
    [[ -e $root/firebird.msg ]] || ln -s "$fb3home/firebird.msg" "$root/firebird.msg"
    for f in "$fb3home"/intl/*; do [[ -e $root/intl/$(basename "$f") ]] || cp -L "$f" "$root/intl/"; done
    [[ -e $root/plugins.conf ]] || cp "$fb3home/plugins.conf" "$root/plugins.conf"
    [[ -e $root/firebird.conf ]] || printf 'UdfAccess = Restrict %s\nTempDirectories = %s\n' "$root/UDF" "$root/tmp" >"$root/firebird.conf"
    cp -u "$fb3home/UDF/ib_udf.so" "$fb3home/UDF/fbudf.so" "$root/UDF/"
    if [[ -n $before ]]; then cp "$before" "$root/plugins/udr/libudflib_before.so"; fi
    measure 3 "$root" "" isql-fb env FIREBIRD="$root" FIREBIRD_LOCK="$root/lock" TMPDIR="$root/tmp"
    rm -f "$root/plugins/udr/libudflib_before.so"
}

run_fb4_inner() {  # inside tests/support/firebird4.sh: FB4_CHROOT, FB4_FIREBIRD, FB4_HOME
    local root=$FB4_FIREBIRD
    cp "$fb3home/UDF/ib_udf.so" "$fb3home/UDF/fbudf.so" "$root/UDF/"
    # udf_compat, the UDR Firebird 4 ships, beside ours (the engine reads one path).
    mkdir -p "$root/udr"
    cp "$FB4_CHROOT$FB4_HOME/plugins/udr/libudf_compat.so" "$root/udr/"
    cp "$build/fbroot/plugins/udr/libudflib_udr.so" "$build/fbroot/plugins/udr/libudr_floor.so" "$root/udr/"
    [[ -n $before ]] && cp "$before" "$root/udr/libudflib_before.so"
    sed -i "s|^\(\s*path = \).*$|\1$root/udr|" "$root/plugins.conf"
    cp "$FB4_CHROOT$FB4_HOME/plugins/udr/udf_compat.sql" "$root/tmp/udf_compat.sql"
    measure 4 "$root" "$root/tmp/udf_compat.sql" /usr/lib/firebird/4.0/bin/isql-fb \
        chroot "$FB4_CHROOT" env -i PATH=/usr/bin:/bin HOME=/tmp TZ=UTC LC_ALL=C \
        FIREBIRD="$root" FIREBIRD_LOCK="$root/lock" TMPDIR="$root/tmp"
}

run_fb5() {
    local dir=$build/fb5 root=$build/fb5/firebird-5.0.4
    sh /work/shared/firebird/use-fb5.sh "$dir" >/dev/null
    cp -u "$build/fbroot/plugins/udr/libudflib_udr.so" "$build/fbroot/plugins/udr/libudr_floor.so" "$root/plugins/udr/"
    [[ -n $before ]] && cp "$before" "$root/plugins/udr/libudflib_before.so"
    mkdir -p "$root/UDF"
    cp -u "$build/fbroot/UDF/udflib.so" "$fb3home/UDF/ib_udf.so" "$fb3home/UDF/fbudf.so" "$root/UDF/"
    grep -q '^UdfAccess' "$root/firebird.conf" || printf '\nUdfAccess = Restrict %s\n' "$root/UDF" >>"$root/firebird.conf"
    measure 5 "$root" "$root/plugins/udr/udf_compat.sql" isql \
        env PATH="$root/bin:$PATH" FIREBIRD="$root" FIREBIRD_LOCK="$root/lock" FIREBIRD_TMP="$root/tmp" \
        TMPDIR="$root/tmp" LD_LIBRARY_PATH="$root/lib"
}

if [[ -n $inner ]]; then
    [[ $inner == 4 ]] && run_fb4_inner
    exit 0
fi

for e in $engines; do
    [[ -n $report_only ]] && break
    case $e in
        3) run_fb3 ;;
        4) "$src/tests/support/firebird4.sh" "$build" "$src" -- bash "$0" -B "$build" -n "$rows" -r "$rounds" -o "$outdir" -k "$kinds" ${before:+-b "$before"} ${profile:+-P} -I 4 ;;
        5) run_fb5 ;;
        *) echo "unknown engine $e" >&2; exit 2 ;;
    esac
done

[[ -n $profile ]] && exit 0

# ---- the tables ----
report() {  # report TIMES_FILE STATEMENTS_FILE
    printf '%s\n' "${cases[@]}" >"$outdir/cases.txt"
    awk -v rows="$rows" -v casefile="$outdir/cases.txt" '
    FILENAME == ARGV[1] && /^# / { print; next }
    FILENAME == ARGV[1] {
        split($0, f, " "); r = f[1]; lab = f[2]
        el[lab, r] = f[3]; cpu[lab, r] = f[4] + f[5]; if (r + 1 > nr) nr = r + 1; seen[lab] = 1; next }
    END {
        while ((getline line < casefile) > 0) { nc++; split(line, p, "|"); cname[nc - 1] = p[1] }
        # the columns of the kinds measured, and the comparisons between them
        nk = split("builtin legacy udr4 udr32 peer peerudr floor before", kinds, " ")
        split("built-in|legacy|UDR short|UDR full|peer|peer UDR|floor|UDR before", title, "|")
        for (k = 1; k <= nk; k++) for (c = 0; c < nc; c++) if (("c" c "." kinds[k]) in seen) has[kinds[k]] = 1
        nd = split("udr4/legacy udr4-builtin udr4-floor floor-builtin floor/legacy udr4-before", derived, " ")
        head = "| µs/row beyond the scan, elapsed (CPU) |"; rule = "|---|"
        for (k = 1; k <= nk; k++) if (kinds[k] in has) { head = head " " title[k] " |"; rule = rule "---|" }
        for (d = 1; d <= nd; d++) {
            split(derived[d], pq, /[-\/]/); op[d] = index(derived[d], "/") ? "/" : "-"; dp[d] = pq[1]; dq[d] = pq[2]
            if (!(dp[d] in has && dq[d] in has)) continue
            t = derived[d]; gsub("udr4", "UDR short", t); gsub("builtin", "built-in", t); gsub("before", "UDR before", t)
            sub(/[-\/]/, op[d] == "/" ? " / " : " - ", t)
            head = head " " t " |"; rule = rule "---|"
        }
        printf "\n%s\n%s\n", head, rule
        for (c = 0; c < nc; c++) {
            any = 0
            for (k = 1; k <= nk; k++) if (("c" c "." kinds[k]) in seen) any = 1
            if (!any) continue
            printf "| %s |", cname[c]
            for (k = 1; k <= nk; k++) {
                if (!(kinds[k] in has)) continue
                lab = "c" c "." kinds[k]
                if (!(lab in seen)) { printf " |"; v[kinds[k]] = ""; continue }
                n = 0
                for (r = 0; r < nr; r++) if ((lab, r) in el) { n++; a[n] = el[lab, r] - el["scan", r]; b[n] = cpu[lab, r] - cpu["scan", r] }
                me = median(a, n) * 1e6 / rows; mc = median(b, n) * 1e6 / rows
                v[kinds[k]] = me; w[kinds[k]] = mc
                printf " %.2f (%.2f) |", me, mc
            }
            for (d = 1; d <= nd; d++) {
                if (!(dp[d] in has && dq[d] in has)) continue
                if (op[d] == "/") ratio(dp[d], dq[d]); else diff(dp[d], dq[d])
            }
            printf "\n"
        }
        n = 0; for (r = 0; r < nr; r++) { n++; a[n] = el["scan", r]; b[n] = cpu["scan", r] }
        printf "\nbare scan: %.2f (%.2f) µs/row; %d rounds of %d rows\n", median(a, n) * 1e6 / rows, median(b, n) * 1e6 / rows, nr, rows
    }
    function ratio(p, q) {
        if (v[p] != "" && v[q] != "" && v[q] > 0 && w[q] > 0) printf " %.2f (%.2f) |", v[p] / v[q], w[p] / w[q]; else printf " |"
    }
    function diff(p, q) {
        if (v[p] != "" && v[q] != "") printf " %.2f (%.2f) |", v[p] - v[q], w[p] - w[q]; else printf " |"
    }
    function median(x, n,   i, j, t) {
        for (i = 2; i <= n; i++) { t = x[i]; for (j = i - 1; j >= 1 && x[j] > t; j--) x[j + 1] = x[j]; x[j + 1] = t }
        return n % 2 ? x[(n + 1) / 2] : (x[n / 2] + x[n / 2 + 1]) / 2
    }' "$1"
}
for e in $engines; do
    [[ -f $outdir/fb$e.times ]] || continue
    echo
    echo "## Firebird $e"
    report "$outdir/fb$e.times"
done
