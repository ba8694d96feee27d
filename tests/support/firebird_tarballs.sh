#!/usr/bin/env bash
# The engine tests of this build on Firebird 5.0.4 and on the development
# snapshot of Firebird 6, each run embedded from the relocatable tree that
# ../shared/firebird (beside the project root) holds as a tarball:
#
#   Firebird 5    every SQL test file through both bindings (legacy and UDR),
#                 the generated smoke and example tests, the engine test
#                 programs, and the legacy probe (it must pass there);
#   Firebird 6    every SQL test file and the generated tests through the UDR
#                 binding, udr_index_gc_test, the names test (both bindings'
#                 declarations) and the NULL engine test through the UDR
#                 binding, and the legacy probe: legacy UDF calls do not work
#                 on the snapshot, so the probe records what it does and fails
#                 the day that changes.
#
#   tests/support/firebird_tarballs.sh BUILD_DIR [SOURCE_DIR] [5] [6]
#
# Without version arguments both run. FIREBIRD_TARBALLS names another folder
# than ../shared/firebird; when there is none, one line says so and the script
# exits 0 (a clone outside CI). Each tree is unpacked afresh into
# BUILD_DIR/fb<version>/ with use-fb<version>.sh from that folder, then gets
# UdfAccess = Restrict <tree>/UDF (a copy of the build's libraries there) and
# the build's UDR modules in its plugins/udr. No root needed; SQLTEST_JOBS
# files run at a time (default 4). Exit code 0 when everything passed.
set -euo pipefail

build=$(cd "${1:?usage: $0 BUILD_DIR [SOURCE_DIR] [5] [6]}" && pwd)
shift
src_arg=
if [ $# -gt 0 ] && [ "$1" != 5 ] && [ "$1" != 6 ]; then src_arg=$1; shift; fi
src=$(cd "${src_arg:-$(dirname "$0")/../..}" && pwd)
versions=("$@")
[ ${#versions[@]} -gt 0 ] || versions=(5 6)
for v in "${versions[@]}"; do
    case $v in 5 | 6) ;; *) echo "usage: $0 BUILD_DIR [SOURCE_DIR] [5] [6]" >&2; exit 2 ;; esac
done
shared=${FIREBIRD_TARBALLS:-$src/../shared/firebird}
jobs=${SQLTEST_JOBS:-4}

if [ ! -d "$shared" ]; then
    echo "$0: no $shared: the tests on Firebird 5 and 6 do not run here"
    exit 0
fi
shared=$(cd "$shared" && pwd)
[ -x "$build/sqltest" ] || { echo "$0: no $build/sqltest: build first" >&2; exit 2; }

rc=0
fail() { echo "FAILED: $*"; rc=1; }
phase_start=0
phase() { echo "== $*"; phase_start=$SECONDS; }
took() { echo "   ($((SECONDS - phase_start)) s)"; }

# ---- one tree ----
setup_tree() {  # setup_tree VERSION: unpacks it, sets root
    local v=$1 dir=$build/fb$1
    rm -rf "$dir"
    root=$(eval "$(sh "$shared/use-fb$v.sh" "$dir")" && echo "$FIREBIRD")
    [ -x "$root/bin/isql" ] || { echo "$0: no Firebird $v tree in $dir" >&2; exit 1; }
    mkdir -p "$root/UDF" "$root/plugins/udr"
    cp "$build"/fbroot/UDF/*.so "$root/UDF/"
    cp "$build"/fbroot/plugins/udr/lib*.so "$root/plugins/udr/"
    # The server keeps the first occurrence of a setting: no other UdfAccess line.
    sed -i '/^[[:space:]]*UdfAccess[[:space:]]*=/d' "$root/firebird.conf"
    printf '\n# The engine tests of the libraries (tests/support/firebird_tarballs.sh).\nUdfAccess = Restrict %s\nTempDirectories = %s\n' \
        "$root/UDF" "$root/tmp" >>"$root/firebird.conf"
}

in_tree() {  # in_tree COMMAND ARGS...: with the tree's engine and client library
    env FIREBIRD="$root" FIREBIRD_LOCK="$root/lock" FIREBIRD_TMP="$root/tmp" TMPDIR="$root/tmp" \
        LD_LIBRARY_PATH="$root/lib" TZ=UTC LC_ALL=C "$@"
}

# The tests meet this tree's engine, not the system's Firebird 3.
check_engine() {  # check_engine MAJOR
    printf '# The engine is Firebird %s.\nquery\nSELECT LEFT(rdb$get_context(%s, %s), 2) FROM RDB$DATABASE\n----\n%s.\n' \
        "$1" "'SYSTEM'" "'ENGINE_VERSION'" "$1" >"$root/tmp/engine_version.test"
    in_tree "$build/sqltest" --no-scripts "$root/tmp/engine_version.test" >"$root/tmp/engine_version.log" 2>&1 || {
        cat "$root/tmp/engine_version.log"
        echo "$0: the tests do not run on Firebird $1" >&2
        exit 1
    }
}

sql_files=("$src"/tests/sql/*/*.test)
generated=("$build"/smoke_*.test "$build"/examples_*.test)

run_udr() {
    phase "Firebird $1: SQL test files, UDR binding"
    in_tree "$build/sqltest" --binding udr -j "$jobs" "${sql_files[@]}" ||
        fail "Firebird $1: SQL test files, UDR binding"
    in_tree "$build/sqltest" --binding udr -j "$jobs" "${generated[@]}" ||
        fail "Firebird $1: smoke and example tests, UDR binding"
    took
}

# ---- the legacy probe ----
# Two of the shipped legacy declarations and a call of each, every call in a
# child process of its own (on the Firebird 6 snapshot the second kills it):
# mid, a CSTRING result, and udf_year, an INTEGER result.
probe_file() {  # probe_file OUT NAME CALL ANSWER
    {
        echo "statement ok"
        awk -v name="$2" 'BEGIN { RS = ""; ORS = "\n" } $1 == "DECLARE" && $4 == name' "$src/sql/udflib.sql"
        printf '\nquery\nSELECT %s FROM RDB$DATABASE\n----\n%s\n' "$3" "$4"
    } >"$1"
    grep -q "^DECLARE EXTERNAL FUNCTION $2\$" "$1" || { echo "$0: no declaration of $2 in sql/udflib.sql" >&2; exit 1; }
}

# Sets probe_rc_text, probe_rc_int and the logs in the tree's tmp/.
run_probe() {
    probe_file "$root/tmp/probe_text.test" mid "mid('abcdef', 2, 3)" cde
    probe_file "$root/tmp/probe_integer.test" udf_year "udf_year(TIMESTAMP '2009-09-25 14:05:09')" 2009
    set +e
    (ulimit -c 0; cd "$root/tmp" && in_tree "$build/sqltest" --no-scripts probe_text.test) >"$root/tmp/probe_text.log" 2>&1
    probe_rc_text=$?
    (ulimit -c 0; cd "$root/tmp" && in_tree "$build/sqltest" --no-scripts probe_integer.test) >"$root/tmp/probe_integer.log" 2>&1
    probe_rc_int=$?
    set -e
}

# ---- the engine test programs ----
# One program of the build against the tree's engine; its skipped tests are
# printed with their reasons. Extra arguments are VAR=VALUE settings for it.
run_engine_test() {  # run_engine_test VERSION PROGRAM [VAR=VALUE]...
    local v=$1 name=$2 t=$build/tests/$2 log=$root/tmp/$2.log
    shift 2
    [ -x "$t" ] || return 0
    name+=${*:+ ($*)}
    if in_tree env "$@" "$t" --gtest_brief=1 >"$log" 2>&1; then
        echo "$name: ok"
        # gtest's brief output: "file:line: Skipped", the reason on the next
        # lines, up to the summary ("[==...") or the next report.
        awk -v name="$name" '
            /^\[/ || /^[^ ]+:[0-9]+: [A-Za-z]+$/ { skip = 0 }
            /: Skipped$/ { skip = 1; n = split($0, p, "/"); where = p[n]; sub(/: Skipped$/, "", where); next }
            skip && NF { print name ": skipped (" where "): " $0 }' "$log"
    else
        cat "$log"
        fail "Firebird $v: $name"
    fi
}

# ---- Firebird 5 ----
firebird5() {
    phase "Firebird 5: unpacking, $(cd "$shared" && echo firebird-5*.tar.xz)"
    setup_tree 5
    check_engine 5
    took

    phase "Firebird 5: SQL test files, legacy binding"
    in_tree "$build/sqltest" -j "$jobs" "${sql_files[@]}" "${generated[@]}" ||
        fail "Firebird 5: SQL test files, legacy binding"
    took

    run_udr 5

    phase "Firebird 5: engine test programs"
    local f
    for f in "$src"/tests/engine/*.cpp; do
        if [ "$(basename "$f")" = file_access_engine_test.cpp ]; then
            # It starts each engine from a root of its own, build/fileaccess/root,
            # made at configure time from the build's Firebird 3 root.
            echo "file_access_engine_test: not run here (its engines run from its own Firebird 3 root)"
            continue
        fi
        run_engine_test 5 "$(basename "$f" .cpp)"
    done
    took

    phase "Firebird 5: legacy probe (the legacy calls work here)"
    run_probe
    if [ "$probe_rc_text" -ne 0 ] || [ "$probe_rc_int" -ne 0 ]; then
        cat "$root/tmp/probe_text.log" "$root/tmp/probe_integer.log"
        fail "Firebird 5: the legacy probe does not pass where legacy UDFs work: it proves nothing on Firebird 6"
    fi
    took
}

# ---- the Firebird 6 snapshot ----
firebird6() {
    phase "Firebird 6 snapshot: unpacking, $(cd "$shared" && echo firebird-6*.tar.xz)"
    setup_tree 6
    check_engine 6
    took

    run_udr 6

    # The names test only declares (which works in both bindings here) and
    # asks the bare engine; the legacy half of the NULL test skips itself
    # here, with its reason.
    phase "Firebird 6 snapshot: engine test programs (names: both bindings; NULLs: UDR)"
    run_engine_test 6 engine_names_test UDF_BINDING=legacy
    run_engine_test 6 engine_names_test UDF_BINDING=udr
    run_engine_test 6 engine_nulls_test UDF_BINDING=udr
    # What the snapshot's garbage collector does with an expression index
    # computed through a UDR (it fails the day that stops crashing).
    run_engine_test 6 udr_index_gc_test
    took

    phase "Firebird 6 snapshot: legacy probe"
    run_probe
    local text int
    text=$(cat "$root/tmp/probe_text.log")
    int=$(cat "$root/tmp/probe_integer.log")
    if [ "$probe_rc_text" -eq 0 ] && [ "$probe_rc_int" -eq 0 ]; then
        fail "legacy UDFs work on this server now: enable the legacy run on Firebird 6 (tests/support/firebird_tarballs.sh) and drop the skipif engine>=6 marks and fbtest::legacy_calls_unavailable"
    elif [ "$probe_rc_text" -eq 1 ] && [[ $text == *"Data type unknown"* ]] &&
        [ "$probe_rc_int" -gt 128 ] && [[ $int == *"died of signal"* ]]; then
        echo "as recorded: a CSTRING result fails at prepare (Data type unknown), an INTEGER result kills the engine" \
            "(signal $((probe_rc_int - 128)))"
    else
        printf '%s\n(exit %s)\n%s\n(exit %s)\n' "$text" "$probe_rc_text" "$int" "$probe_rc_int"
        fail "the legacy calls on the Firebird 6 snapshot fail otherwise than recorded: see above, and the README's server differences"
    fi
    took
}

for v in "${versions[@]}"; do
    if [ ! -f "$shared/use-fb$v.sh" ]; then
        echo "$0: no $shared/use-fb$v.sh: Firebird $v not tested"
        continue
    fi
    "firebird$v"
done
exit $rc
