#!/usr/bin/env bash
# The Debian 13 package: built in a Debian 13 (trixie) chroot against its ICU
# and Firebird 4 (UDFLIB_FIREBIRD_SERIES=4.0, version <version>+deb13),
# checked with lintian, unpacked (dpkg -x, nothing is installed) and tested
# there as the Debian 12 package is: every SQL test file through Firebird 4's
# embedded engine with the package's libraries and declaration scripts, the
# legacy binding from its UDF directory, the UDR binding from its plugins/udr.
#
#   tests/support/debian13_package.sh BUILD_DIR [SOURCE_DIR]
#
# BUILD_DIR is a Debian 12 build: its sqltest and test module drive the tests
# (as in firebird4.sh), and the package is built below BUILD_DIR/debian13 and
# left there (udflib_<version>+deb13_amd64.deb).
#
# The chroot is firebird4.sh's (made by it when its tarball is missing) with
# the build tools added, kept as a second tarball in UDFLIB_CACHE (default
# /var/cache/udflib). Needs root (chroot, mount). Exit code 0 when the package
# was built, lintian found nothing and every test passed.
set -euo pipefail

build=$(cd "${1:?usage: $0 BUILD_DIR [SOURCE_DIR]}" && pwd)
src=$(cd "${2:-$(dirname "$0")/../..}" && pwd)
cache=${UDFLIB_CACHE:-/var/cache/udflib}
base=$cache/firebird4-trixie.tar
tarball=$cache/firebird4-trixie-build.tar
jobs=${SQLTEST_JOBS:-$(nproc)}
build_jobs=${BUILD_JOBS:-$(nproc)}
tools=(g++ cmake make firebird-dev libicu-dev dpkg-dev file lintian)

[ "$(id -u)" -eq 0 ] || { echo "$0: needs root (chroot, mount)" >&2; exit 2; }
[ -x "$build/sqltest" ] || { echo "$0: no $build/sqltest: build first" >&2; exit 2; }

out=$build/debian13
rootfs=$out/chroot
mounts=()
# Mounts a killed run may have left go first: removing the chroot must never
# reach the bind-mounted trees.
while read -r _ mnt _; do
    case $mnt in "$rootfs"/*) umount -l "$mnt" 2>/dev/null || true ;; esac
done < <(sort -r -k2 /proc/mounts)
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
unpack() {
    if grep -q " $rootfs/" /proc/mounts; then
        echo "$0: $rootfs still has mounts; not removing it" >&2
        exit 1
    fi
    rm -rf --one-file-system "$rootfs"
    mkdir -p "$rootfs"
    tar -C "$rootfs" -xf "$1"
}

mkdir -p "$out"
began=$(date +%s)
if [ ! -f "$tarball" ]; then
    # firebird4.sh makes its tarball when missing; a bare "true" runs no tests.
    [ -f "$base" ] || bash "$src/tests/support/firebird4.sh" "$build" "$src" -- true
    echo "adding the build tools to the Debian 13 chroot ..." >&2
    unpack "$base"
    mount -t proc proc "$rootfs/proc"
    mounts+=("$rootfs/proc")
    cp /etc/resolv.conf "$rootfs/etc/resolv.conf"
    { chroot "$rootfs" apt-get update -qq &&
      chroot "$rootfs" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${tools[@]}"
    } >"$out/apt.log" 2>&1 || { tail -20 "$out/apt.log" >&2; exit 1; }
    chroot "$rootfs" apt-get clean
    rm -rf "$rootfs"/var/lib/apt/lists/*
    umount -l "$rootfs/proc"
    unset 'mounts[-1]'
    tar -C "$rootfs" -cf "$tarball.tmp" . && mv "$tarball.tmp" "$tarball"
else
    unpack "$tarball"
fi

mount -t proc proc "$rootfs/proc"
mounts+=("$rootfs/proc")
bind /dev
bind "$src"
[[ $build == "$src"/* ]] || bind "$build"

in_chroot() {
    chroot "$rootfs" env -i PATH=/usr/bin:/bin HOME=/tmp TZ=UTC LC_ALL=C "$@"
}

# ---- the package, built with the chroot's compiler, ICU and Firebird headers ----
pkgbuild=$out/build
start=$(date +%s)
echo "chroot ready in $(( start - began )) s"
# The optimisation of the tested Debian 12 build (RelWithDebInfo) without its
# debug information, which cpack strips anyway: a shorter compile.
in_chroot cmake -S "$src" -B "$pkgbuild" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DUDFLIB_WERROR=ON \
    -DUDFLIB_TESTS=OFF -DUDFLIB_BENCH=OFF -DUDFLIB_FIREBIRD_SERIES=4.0 -DUDFLIB_PACKAGE_SUFFIX=+deb13 \
    >"$out/cmake.log" 2>&1 || { tail -30 "$out/cmake.log" >&2; exit 1; }
in_chroot cmake --build "$pkgbuild" -j"$build_jobs" >>"$out/cmake.log" 2>&1 || { tail -30 "$out/cmake.log" >&2; exit 1; }
rm -rf "$out"/udflib_*.deb "$out/cpack"
cpack_in_chroot() { in_chroot sh -c "cd '$pkgbuild' && cpack -B '$out/cpack'"; }
# Without dpkg-shlibdeps or file (taken out of this throw-away chroot for the
# attempt) cpack fails and names the package to install, rather than make a
# .deb with no Depends.
for tool in /usr/bin/dpkg-shlibdeps /usr/bin/file; do
    mv "$rootfs$tool" "$rootfs$tool.away"
    if cpack_in_chroot >"$out/cpack-without.log" 2>&1; then
        echo "cpack made a package without $tool" >&2
        exit 1
    fi
    mv "$rootfs$tool.away" "$rootfs$tool"
    grep -q "udflib: cannot compute the package's Depends without $(basename "$tool")" "$out/cpack-without.log" ||
        { echo "cpack without $tool failed for another reason:" >&2; cat "$out/cpack-without.log" >&2; exit 1; }
    ! ls "$out"/cpack/*.deb >/dev/null 2>&1 || { echo "a .deb was left without $tool" >&2; exit 1; }
done
echo "cpack without dpkg-shlibdeps, without file: refused"
cpack_in_chroot >>"$out/cmake.log" 2>&1 || { tail -30 "$out/cmake.log" >&2; exit 1; }
mv "$out"/cpack/udflib_*_amd64.deb "$out/"
deb=$(ls "$out"/udflib_*+deb13_amd64.deb)
echo "package: $(basename "$deb") built in the Debian 13 chroot in $(( $(date +%s) - start )) s"
in_chroot dpkg-deb -I "$deb" | grep -E '^ (Package|Version|Depends|Recommends):'
depends=$(in_chroot dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libicu76 libfbclient2 libib-util; do
    [[ ", $depends" == *", $lib "* ]] || { echo "Depends lacks $lib: $depends" >&2; exit 1; }
done
# Errors and warnings fail the test (the note about running as root is not about the package).
findings=$(in_chroot lintian "$deb" 2>&1 | grep -E '^[EW]: ' || true)
if [ -n "$findings" ]; then
    echo "lintian:" >&2
    echo "$findings" >&2
    exit 1
fi
echo "lintian ($(in_chroot lintian --version)): clean"

# ---- unpacked, tested on Firebird 4 ----
work=$out/test
rm -rf "$work"
mkdir -p "$work"
in_chroot dpkg -x "$deb" "$work/pkg"
fb4home=/usr/lib/x86_64-linux-gnu/firebird/4.0
udf=$work/pkg$fb4home/UDF
udr=$work/pkg$fb4home/plugins/udr
share=$work/pkg/usr/share/udflib/sql
for f in "$udf/udflib.so" "$udf/fileudf.so" "$udr/libudflib_udr.so" "$udr/libfileudf_udr.so" \
         "$share/udflib.sql" "$share/fileudf.sql" "$share/udflib_udr.sql" "$share/fileudf_udr.sql" \
         "$work/pkg/usr/bin/udflib-dba" "$work/pkg/usr/share/man/man1/udflib-dba.1.gz" \
         "$work/pkg/usr/share/doc/udflib/manual/README.md" "$work/pkg/usr/share/doc/udflib/copyright"; do
    [ -f "$f" ] || { echo "missing from the package: $f" >&2; exit 1; }
done
# fileudf.conf as in the Debian 12 package: a conffile restricting the file
# functions to the directory the postinst hands to the server's user.
grep -qx 'FileAccess = Restrict /var/lib/udflib/files' "$work/pkg/etc/udflib/fileudf.conf" ||
    { echo "fileudf.conf: no Restrict line" >&2; exit 1; }
in_chroot dpkg-deb -e "$deb" "$work/control"
grep -qx /etc/udflib/fileudf.conf "$work/control/conffiles" || { echo "fileudf.conf is not a conffile" >&2; exit 1; }
grep -q "chown 'firebird':" "$work/control/postinst" || { echo "the postinst does not hand the directory over" >&2; exit 1; }
grep -aq /etc/udflib/fileudf.conf "$udf/fileudf.so" || { echo "fileudf.so does not read /etc/udflib/fileudf.conf" >&2; exit 1; }
# The libraries are Debian 13's: ICU 76, not the Debian 12 build's 72.
for f in "$udf/udflib.so" "$udr/libudflib_udr.so"; do
    # (Read whole: with pipefail, grep -q stopping early would fail ldd with SIGPIPE.)
    [[ $(in_chroot ldd "$f") == *"libicuuc.so.76 "* ]] || { echo "$f does not link ICU 76" >&2; exit 1; }
done

# A private Firebird 4 root: its plugins copied (it refuses a symlinked
# plugins/), UdfAccess naming the package's UDF directory and the test
# module's, the UDR modules from the package's plugins/udr.
root=$work/root
mkdir -p "$root/lock" "$root/tmp" "$work/testmodules"
in_chroot sh -c "cp -rL '$fb4home/plugins' '$fb4home/intl' '$fb4home/firebird.msg' '$root/'"
ln -s "$fb4home/lib" "$root/lib"
cp "$build/fbroot/UDF/udftest.so" "$work/testmodules/"
printf 'UdfAccess = Restrict %s;%s\nTempDirectories = %s\n' "$udf" "$work/testmodules" "$root/tmp" >"$root/firebird.conf"
cat >"$root/plugins.conf" <<EOF
Plugin = UDR {
	Module = \$(dir_plugins)/udr_engine
	Config = UDR_config
}

Config = UDR_config {
	path = $udr
}
EOF
: >"$root/databases.conf"
fb4() {
    chroot "$rootfs" env -i PATH=/usr/bin:/bin HOME=/tmp TZ=UTC LC_ALL=C \
        FIREBIRD="$root" FIREBIRD_LOCK="$root/lock" TMPDIR="$root/tmp" "$build/sqltest" -j "$jobs" "$@"
}

# The package's DBA tool (built here, so it runs on Debian 13's client
# library) on a database declared by the package's legacy scripts: every
# declaration fits, the move to the UDRs succeeds, and they fit too.
isql=/usr/lib/firebird/4.0/bin/isql-fb  # /usr/bin/isql-fb is a wrapper that sets FIREBIRD itself
dba() {
    chroot "$rootfs" env -i PATH=/usr/bin:/bin HOME=/tmp TZ=UTC LC_ALL=C ISC_USER=SYSDBA \
        FIREBIRD="$root" FIREBIRD_LOCK="$root/lock" TMPDIR="$root/tmp" "$@"
}
db=$root/tmp/dba.fdb
printf "CREATE DATABASE '%s' DEFAULT CHARACTER SET UTF8;\nINPUT '%s';\nINPUT '%s';\n" \
    "$db" "$share/udflib.sql" "$share/fileudf.sql" | dba "$isql" -q -b -ch UTF8 >"$work/dba.log" 2>&1 ||
    { cat "$work/dba.log" >&2; exit 1; }
for step in "check $db" "migrate $db" "check $db"; do
    # shellcheck disable=SC2086
    dba "$work/pkg/usr/bin/udflib-dba" $step >>"$work/dba.log" 2>&1 ||
        { echo "udflib-dba $step failed:" >&2; tail -20 "$work/dba.log" >&2; exit 1; }
done
echo "udflib-dba: check, migrate to the UDRs, check again: passed"

rc=0
generated=("$build"/smoke_*.test "$build"/examples_*.test)
phase() { echo "== $1 ($(( $(date +%s) - start )) s since the start)"; }
phase "SQL test files, legacy binding, the package's scripts"
fb4 --script "$share/udflib.sql" --script "$share/fileudf.sql" "$src"/tests/sql/*/*.test "${generated[@]}" || rc=1
phase "SQL test files, UDR binding, the package's scripts"
fb4 --binding udr --script "$share/udflib_udr.sql" --script "$share/fileudf_udr.sql" \
    "$src"/tests/sql/*/*.test "${generated[@]}" || rc=1
phase "done"
exit $rc
