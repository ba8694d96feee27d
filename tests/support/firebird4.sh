#!/usr/bin/env bash
# The engine tests of a Debian 12 build on Firebird 4 (Debian 13's 4.0.5), in
# a chroot: every SQL test file through both bindings (legacy and UDR), the
# generated smoke and example tests, and the engine test binaries.
#
#   tests/support/firebird4.sh BUILD_DIR [SOURCE_DIR] [-- COMMAND ARGS...]
#
# With a command after --, it runs that command instead of the tests, with
# FB4_CHROOT, FB4_FIREBIRD (the root) and FB4_HOME set, for example the SQL
# benchmarks on Firebird 4:
#   tests/support/firebird4.sh build . -- env SQL_BENCH_FBROOT=... bench/sql_bench.sh ...
# (bench/README.md has the whole line).
#
# The chroot (debootstrap --variant=minbase trixie, then firebird4.0-server-core,
# firebird4.0-utils, libfbclient2, libib-util, and bookworm's libicu72 for the
# bookworm-built udflib) is made once and kept as a tarball in UDFLIB_CACHE
# (default /var/cache/udflib), outside the work tree; later runs unpack it.
# The build and source trees are bind-mounted at their own paths, so the
# paths compiled into the test binaries hold; only the Firebird root is
# another: <build>/fbroot4, Firebird 4's plugins copied (it refuses a
# symlinked plugins/), a copy of the libraries in its UDF/ (UdfAccess) and
# the UDR modules from <build>/fbroot/plugins/udr.
#
# Needs root (debootstrap, chroot, mount). Exit code 0 when everything passed.
set -euo pipefail

build=$(cd "${1:?usage: $0 BUILD_DIR [SOURCE_DIR] [-- COMMAND ARGS...]}" && pwd)
shift
src_arg=
if [ $# -gt 0 ] && [ "$1" != "--" ]; then src_arg=$1; shift; fi
src=$(cd "${src_arg:-$(dirname "$0")/../..}" && pwd)
[ $# -gt 0 ] && [ "$1" = "--" ] && shift
command=("$@")
cache=${UDFLIB_CACHE:-/var/cache/udflib}
tarball=$cache/firebird4-trixie.tar
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
jobs=${SQLTEST_JOBS:-4}

[ "$(id -u)" -eq 0 ] || { echo "$0: needs root (chroot, mount)" >&2; exit 2; }
[ -x "$build/sqltest" ] || { echo "$0: no $build/sqltest: build first" >&2; exit 2; }

rootfs=$build/fb4-chroot
mounts=()
# Mounts a killed run may have left inside the chroot go first: removing the
# chroot must never reach the bind-mounted trees.
while read -r _ mnt _; do
    case $mnt in "$rootfs"/*) umount -l "$mnt" 2>/dev/null || true ;; esac
done < <(sort -r -k2 /proc/mounts)
remove_rootfs() {
    if grep -q " $rootfs/" /proc/mounts; then
        echo "$0: $rootfs still has mounts; not removing it" >&2
        exit 1
    fi
    rm -rf --one-file-system "$rootfs"
}
cleanup() {
    local i
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -l "${mounts[$i]}" 2>/dev/null || true; done
}
trap cleanup EXIT

bind() {  # bind SOURCE: mount it at the same path inside the chroot
    mkdir -p "$rootfs$1"
    mount --bind "$1" "$rootfs$1"
    mounts+=("$rootfs$1")
}

make_rootfs() {
    command -v debootstrap >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap
    remove_rootfs
    echo "making the Firebird 4 chroot (debootstrap trixie) ..." >&2
    debootstrap --variant=minbase trixie "$rootfs" "$mirror" >"$build/fb4-debootstrap.log" 2>&1 || {
        tail -20 "$build/fb4-debootstrap.log" >&2
        exit 1
    }
    printf '#!/bin/sh\nexit 101\n' >"$rootfs/usr/sbin/policy-rc.d"
    chmod +x "$rootfs/usr/sbin/policy-rc.d"
    cp /etc/resolv.conf "$rootfs/etc/resolv.conf"
    mount -t proc proc "$rootfs/proc"
    mounts+=("$rootfs/proc")
    chroot "$rootfs" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        firebird4.0-server-core firebird4.0-utils libfbclient2 libib-util >"$build/fb4-apt.log" 2>&1 || {
        tail -20 "$build/fb4-apt.log" >&2
        exit 1
    }
    # The bookworm-built udflib needs ICU 72; trixie has 76.
    local debs
    debs=$(mktemp -d)
    chmod 755 "$debs"
    (cd "$debs" && apt-get download -qq -o APT::Sandbox::User=root libicu72) >/dev/null
    cp "$debs"/libicu72_*.deb "$rootfs/tmp/"
    rm -rf "$debs"
    chroot "$rootfs" sh -c 'dpkg -i /tmp/libicu72_*.deb && rm -f /tmp/libicu72_*.deb' >>"$build/fb4-apt.log" 2>&1
    chroot "$rootfs" apt-get clean
    umount -l "$rootfs/proc"
    unset 'mounts[-1]'
    mkdir -p "$cache"
    tar -C "$rootfs" -cf "$tarball.tmp" . && mv "$tarball.tmp" "$tarball"
}

if [ -f "$tarball" ]; then
    remove_rootfs
    mkdir -p "$rootfs"
    tar -C "$rootfs" -xf "$tarball"
else
    make_rootfs
fi

mount -t proc proc "$rootfs/proc"
mounts+=("$rootfs/proc")
bind /dev
bind "$src"
[[ $build == "$src"/* ]] || bind "$build"

# ---- the private Firebird 4 root ----
fb4home=$(chroot "$rootfs" sh -c 'ls -d /usr/lib/x86_64-linux-gnu/firebird/4.0 2>/dev/null || ls -d /usr/lib/firebird/4.0')
root=$build/fbroot4
rm -rf "$root"
mkdir -p "$root/lock" "$root/tmp" "$root/UDF"
cp "$build"/fbroot/UDF/*.so "$root/UDF/"
# Copied inside the chroot: its links are absolute paths of the chroot.
chroot "$rootfs" sh -c "cp -rL '$fb4home/plugins' '$fb4home/intl' '$fb4home/firebird.msg' '$root/'"
ln -s "$fb4home/lib" "$root/lib"
cat >"$root/firebird.conf" <<EOF
# Private Firebird 4 root of the engine tests (tests/support/firebird4.sh).
UdfAccess = Restrict $root/UDF
TempDirectories = $root/tmp
EOF
cat >"$root/plugins.conf" <<EOF
Plugin = UDR {
	Module = \$(dir_plugins)/udr_engine
	Config = UDR_config
}

Config = UDR_config {
	path = $build/fbroot/plugins/udr
}
EOF
: >"$root/databases.conf"

in_chroot() {
    chroot "$rootfs" env -i PATH=/usr/bin:/bin HOME=/tmp TZ=UTC LC_ALL=C \
        FIREBIRD="$root" FIREBIRD_LOCK="$root/lock" TMPDIR="$root/tmp" "$@"
}

echo "Firebird 4: $(in_chroot sh -c "ls $fb4home/plugins/libEngine*.so" | xargs -n1 basename)" >&2
if [ ${#command[@]} -gt 0 ]; then
    export FB4_CHROOT=$rootfs FB4_FIREBIRD=$root FB4_HOME=$fb4home
    "${command[@]}"
    exit $?
fi

# The engine these tests meet is Firebird 4's.
printf '# The engine is Firebird 4.\nquery\nSELECT LEFT(rdb$get_context(%s, %s), 2) FROM RDB$DATABASE\n----\n4.\n' \
    "'SYSTEM'" "'ENGINE_VERSION'" >"$root/tmp/engine_version.test"
in_chroot "$build/sqltest" --no-scripts "$root/tmp/engine_version.test" || exit 1
rc=0
files=("$src"/tests/sql/*/*.test "$build"/smoke_*.test "$build"/examples_*.test)
echo "== SQL test files, legacy binding"
in_chroot "$build/sqltest" -j "$jobs" "${files[@]}" || rc=1
echo "== SQL test files, UDR binding"
in_chroot "$build/sqltest" --binding udr -j "$jobs" "${files[@]}" || rc=1
for f in "$src"/tests/engine/*.cpp; do
    t=$build/tests/$(basename "$f" .cpp)
    [ -x "$t" ] || continue
    if [ "$(basename "$t")" = file_access_engine_test ]; then
        # It starts each engine from a root of its own, build/fileaccess/root,
        # made at configure time from the build's Firebird 3 root.
        echo "== $(basename "$t"): not run here (its engines run from its own Firebird 3 root)"
        continue
    fi
    echo "== $(basename "$t")"
    in_chroot "$t" --gtest_brief=1 || rc=1
done
exit $rc
