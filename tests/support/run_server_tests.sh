#!/bin/bash
# Runs SQL test files over TCP against a real Firebird server started for the
# run and always stopped again.
#
#   run_server_tests.sh SQLTEST FIREBIRD_SERVER ISQL FIREBIRD_HOME UDF_DIR WORK_DIR file.test...
#
# With SERVER_TEST_CLIENT set, that command runs instead of the test files,
# the file arguments become its arguments (none need be given), and it finds
# SERVER_ADDR (also as FB_SERVER_ADDRESS) = 127.0.0.1/<port>, SERVER_PID,
# ISC_USER, ISC_PASSWORD and TMPDIR (for its databases) in its environment;
# its exit code is the test's. SERVER_ENV adds to the server's environment.
#
# The server (/usr/sbin/firebird) runs from a private root below WORK_DIR: its
# own firebird.conf on a free loopback port, a security database made for the
# run whose SYSDBA password is random and never stored outside the run, its
# own lock and temporary directories. The files run in parallel (one
# connection each; SQLTEST_JOBS, default 4), and records marked "parallel N"
# open further connections at once. With UDF_BINDING=udr the files declare
# the functions with the UDR scripts (UDR_SCRIPTS, a list separated by ':', or
# the committed sql/*_udr.sql), served from UDR_MODULES.
#
# SERVER_MODE (Super, SuperClassic or Classic; default Super) is the server's
# ServerMode. Debian's /usr/sbin/firebird serves all three from the same
# command: as Classic the listener forks one process per attachment, which
# the run checks (it fails when it never saw more than the one process).
set -u

if [ $# -lt 6 ] || { [ $# -lt 7 ] && [ -z "${SERVER_TEST_CLIENT:-}" ]; }; then
    echo "usage: $0 SQLTEST FIREBIRD_SERVER ISQL FIREBIRD_HOME UDF_DIR WORK_DIR file.test..." >&2
    exit 2
fi
SQLTEST=$1 SERVER=$2 ISQL=$3 FB_HOME=$4 UDF_DIR=$5 WORK=$6
shift 6
JOBS=${SQLTEST_JOBS:-4}
RUN_TIMEOUT=${SQLTEST_TIMEOUT:-600}
MODE=${SERVER_MODE:-Super}
case $MODE in
    Super|SuperClassic|Classic) ;;
    *) echo "SERVER_MODE must be Super, SuperClassic or Classic, not $MODE" >&2; exit 2 ;;
esac

mkdir -p "$WORK"
RUN=$(mktemp -d "$WORK/fbserver.XXXXXX") || exit 1
ROOT=$RUN/root
SERVER_PID=
WATCHDOG_PID=

stop_server() {
    if [ -n "$SERVER_PID" ] && kill -0 "$SERVER_PID" 2>/dev/null; then
        kill -TERM -- "-$SERVER_PID" 2>/dev/null || kill -TERM "$SERVER_PID" 2>/dev/null
        for _ in $(seq 1 50); do
            kill -0 "$SERVER_PID" 2>/dev/null || break
            sleep 0.2
        done
        kill -KILL -- "-$SERVER_PID" 2>/dev/null
        kill -KILL "$SERVER_PID" 2>/dev/null
    fi
    SERVER_PID=
}

cleanup() {
    stop_server
    [ -n "$WATCHDOG_PID" ] && kill "$WATCHDOG_PID" 2>/dev/null
    rm -rf "$RUN"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# ---- the private root ----
# plugins/ is a real directory: links to the system's plugins, and in udr/ a
# copy of the UDR modules of UDR_MODULES (when set) for the UDR binding.
mkdir -p "$ROOT/lock" "$ROOT/intl" "$RUN/tmp" "$RUN/db" "$ROOT/plugins/udr"
for f in "$FB_HOME"/plugins/*; do
    [ "$(basename "$f")" = udr ] || ln -s "$f" "$ROOT/plugins/"
done
if [ -n "${UDR_MODULES:-}" ]; then
    cp "$UDR_MODULES"/*.so "$ROOT/plugins/udr/"
fi
ln -s "$FB_HOME/lib" "$ROOT/lib"
ln -s "$FB_HOME/firebird.msg" "$ROOT/firebird.msg"
cp -L "$FB_HOME"/intl/* "$ROOT/intl/"
cat > "$ROOT/plugins.conf" <<EOF
Plugin = UDR {
	Module = \$(dir_plugins)/udr_engine
	Config = UDR_config
}

Config = UDR_config {
	path = $ROOT/plugins/udr
}
EOF
: > "$ROOT/databases.conf"

write_conf() {
    cat > "$ROOT/firebird.conf" <<EOF
# Private server root of one test run.
RemoteServicePort = $1
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $ROOT/security3.fdb
AuthServer = Srp
AuthClient = Srp
UserManager = Srp
WireCrypt = Enabled
ServerMode = $MODE
UdfAccess = Restrict $UDF_DIR
TempDirectories = $RUN/tmp
EOF
}

export FIREBIRD=$ROOT FIREBIRD_LOCK=$ROOT/lock FIREBIRD_TMP=$RUN/tmp
export TZ=${TZ:-UTC} LC_ALL=${LC_ALL:-C}

# ---- the security database, SYSDBA with a password made up for this run ----
PASSWORD=$(head -c 18 /dev/urandom | od -An -tx1 | tr -d ' \n')
write_conf 0
if ! "$ISQL" -q -user SYSDBA > "$RUN/isql.log" 2>&1 <<EOF
create database '$ROOT/security3.fdb';
create user SYSDBA password '$PASSWORD' using plugin Srp;
commit;
EOF
then
    echo "cannot create the security database:" >&2
    cat "$RUN/isql.log" >&2
    exit 1
fi

# ---- start the server on a free port (retried if another process takes it first) ----
PORT=
for attempt in 1 2 3; do
    PORT=$("$SQLTEST" --free-port) || exit 1
    write_conf "$PORT"
    # SERVER_ENV: extra environment of the server process (NAME=value ...);
    # TMP is the server's own temporary directory, also for the UUID state file.
    TMP=$RUN/tmp setsid env ${SERVER_ENV:-} "$SERVER" > "$RUN/server.log" 2>&1 < /dev/null &
    SERVER_PID=$!
    # Whatever becomes of this script, the server does not outlive it.
    setsid bash -c 'while kill -0 "$1" 2>/dev/null; do sleep 1; done
                    if kill -KILL -- "-$2" 2>/dev/null; then sleep 1; rm -rf "$3"; fi' \
        watchdog $$ "$SERVER_PID" "$RUN" > /dev/null 2>&1 < /dev/null &
    WATCHDOG_PID=$!
    up=
    for _ in $(seq 1 100); do
        kill -0 "$SERVER_PID" 2>/dev/null || break
        if (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null; then
            up=1
            break
        fi
        sleep 0.1
    done
    [ -n "$up" ] && break
    stop_server
    kill "$WATCHDOG_PID" 2>/dev/null
    WATCHDOG_PID=
done
if [ -z "${up:-}" ]; then
    echo "the server did not start:" >&2
    cat "$RUN/server.log" >&2
    exit 1
fi
echo "server pid $SERVER_PID ($MODE) on 127.0.0.1/$PORT"

# ---- Classic: the listener forks a process per attachment ----
SAMPLER_PID=
if [ "$MODE" = Classic ]; then
    # The most processes of the server's session seen at once during the run.
    bash -c 'max=0; while kill -0 "$1" 2>/dev/null; do
                 n=$(pgrep -s "$1" -c firebird 2>/dev/null || echo 0)
                 [ "$n" -gt "$max" ] && { max=$n; echo "$max" > "$2"; }
                 sleep 0.2
             done' sampler "$SERVER_PID" "$RUN/processes" > /dev/null 2>&1 < /dev/null &
    SAMPLER_PID=$!
fi

# ---- the tests, over TCP ----
export ISC_USER=SYSDBA ISC_PASSWORD=$PASSWORD
scripts=()
if [ -n "${UDR_SCRIPTS:-}" ]; then
    IFS=: read -r -a udr_scripts <<<"$UDR_SCRIPTS"
    for s in "${udr_scripts[@]}"; do scripts+=(--script "$s"); done
fi
if [ -n "${SERVER_TEST_CLIENT:-}" ]; then
    # Another client program instead of the SQL files: it gets the address
    # (SERVER_ADDR, also as FB_SERVER_ADDRESS), the server's pid (for its
    # memory) and a directory for its databases.
    SERVER_ADDR=127.0.0.1/$PORT FB_SERVER_ADDRESS=127.0.0.1/$PORT SERVER_PID=$SERVER_PID TMPDIR=$RUN/db \
        timeout -k 10 "$RUN_TIMEOUT" $SERVER_TEST_CLIENT "$@"
else
    TMPDIR=$RUN/db timeout -k 10 "$RUN_TIMEOUT" "$SQLTEST" --server "127.0.0.1/$PORT" -j "$JOBS" "${scripts[@]}" "$@"
fi
rc=$?
[ $rc -eq 124 ] && echo "the tests timed out after ${RUN_TIMEOUT}s" >&2

if [ -n "$SAMPLER_PID" ]; then
    kill "$SAMPLER_PID" 2>/dev/null
    wait "$SAMPLER_PID" 2>/dev/null
    seen=$(cat "$RUN/processes" 2>/dev/null || echo 0)
    echo "Classic: up to $seen server processes at once"
    if [ "$seen" -lt 2 ]; then
        echo "the server did not fork per attachment: not running as Classic" >&2
        rc=1
    fi
fi
if ! kill -0 "$SERVER_PID" 2>/dev/null; then
    echo "the server died during the tests:" >&2
    cat "$RUN/server.log" >&2
    rc=1
fi
exit $rc
