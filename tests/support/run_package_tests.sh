#!/bin/bash
# Builds the .deb, unpacks it into a temporary root (dpkg -x, nothing is
# installed) and runs SQL test files through the embedded engine against the
# libraries and declaration scripts from the package.
#
#   run_package_tests.sh BUILD_DIR SQLTEST FIREBIRD_HOME file.test...
#
# The test-only module udftest.so (a few SQL files show the engine's own
# behaviour with it) comes from a directory of its own, listed after the
# package's, so that every library function comes from the package.
set -euo pipefail
BUILD=$1 SQLTEST=$2 FB_HOME=$3
shift 3
WORK=$(mktemp -d "${TMPDIR:-/tmp}/udfpkg.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

# Making the package must not install anything on this machine (the
# configuration file's destination is absolute: /etc/udflib).
before=$(ls -d /etc/udflib /var/lib/udflib 2>/dev/null || true)
start=$(date +%s%N)
(cd "$BUILD" && cpack -B "$WORK/out" >/dev/null)
end=$(date +%s%N)
after=$(ls -d /etc/udflib /var/lib/udflib 2>/dev/null || true)
if [ "$before" != "$after" ]; then
    echo "FAIL: cpack wrote outside its staging directory: $after" >&2
    exit 1
fi
deb=$(ls "$WORK"/out/udflib_*_amd64.deb)
echo "package: $(basename "$deb") built in $(( (end - start) / 1000000 )) ms"
dpkg-deb -I "$deb" | grep -E '^ (Package|Version|Depends):'
# Depends as dpkg-shlibdeps computes it from the libraries.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libicu72 libfbclient2 libib-util; do
    [[ ", $depends" == *", $lib "* ]] || { echo "Depends lacks $lib: $depends" >&2; exit 1; }
done
if command -v lintian >/dev/null; then
    # Errors and warnings fail the test (the note about running as root is not about the package).
    findings=$(lintian "$deb" 2>&1 | grep -E '^[EW]: ' || true)
    if [ -n "$findings" ]; then
        echo "lintian:" >&2
        echo "$findings" >&2
        exit 1
    fi
    echo "lintian: clean"
fi
dpkg -x "$deb" "$WORK/pkg"
udf=$WORK/pkg/usr/lib/x86_64-linux-gnu/firebird/3.0/UDF
share=$WORK/pkg/usr/share/udflib/sql
udr=$WORK/pkg/usr/lib/x86_64-linux-gnu/firebird/3.0/plugins/udr
for f in "$udf/udflib.so" "$udf/fileudf.so" "$share/udflib.sql" "$share/fileudf.sql" \
         "$udr/libudflib_udr.so" "$udr/libfileudf_udr.so" "$share/udflib_udr.sql" "$share/fileudf_udr.sql" \
         "$share/udflib_udr_text4000.sql" "$share/udflib_grant.sql" "$share/fileudf_grant.sql" \
         "$WORK/pkg/usr/share/doc/udflib/manual/README.md" "$WORK/pkg/usr/share/doc/udflib/copyright"; do
    [ -f "$f" ] || { echo "missing from the package: $f" >&2; exit 1; }
done

# fileudf.conf restricts the file functions to the directory the postinst
# makes for the server's user; dpkg keeps an administrator's edit (conffile).
conf=$WORK/pkg/etc/udflib/fileudf.conf
grep -qx 'FileAccess = Restrict /var/lib/udflib/files' "$conf" || { echo "fileudf.conf: no Restrict line" >&2; exit 1; }
dpkg-deb -e "$deb" "$WORK/control"
grep -qx /etc/udflib/fileudf.conf "$WORK/control/conffiles" || { echo "fileudf.conf is not a conffile" >&2; exit 1; }
grep -q "chown 'firebird':" "$WORK/control/postinst" || { echo "the postinst does not hand the directory over" >&2; exit 1; }
grep -aq /etc/udflib/fileudf.conf "$udf/fileudf.so" || { echo "fileudf.so does not read /etc/udflib/fileudf.conf" >&2; exit 1; }
echo "fileudf.conf: Restrict /var/lib/udflib/files (conffile)"

# A private engine root whose UdfAccess names the package's UDF directory (and the test module's).
root=$WORK/root
mkdir -p "$root/lock" "$root/tmp" "$root/intl"
ln -s "$FB_HOME/plugins" "$root/plugins"
ln -s "$FB_HOME/lib" "$root/lib"
ln -s "$FB_HOME/firebird.msg" "$root/firebird.msg"
cp -L "$FB_HOME"/intl/* "$root/intl/"
[ -e "$FB_HOME/plugins.conf" ] && cp -L "$FB_HOME/plugins.conf" "$root/plugins.conf"
: > "$root/databases.conf"
mkdir -p "$WORK/testmodules"
cp "$BUILD/fbroot/UDF/udftest.so" "$WORK/testmodules/"
printf 'UdfAccess = Restrict %s;%s\nTempDirectories = %s\n' "$udf" "$WORK/testmodules" "$root/tmp" > "$root/firebird.conf"

FIREBIRD=$root FIREBIRD_LOCK=$root/lock TMPDIR=$root/tmp TZ=UTC LC_ALL=C \
    "$SQLTEST" -j 4 --script "$share/udflib.sql" --script "$share/fileudf.sql" "$@"
