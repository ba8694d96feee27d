#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, test and benchmark the libraries
# (debootstrap: the Firebird 4 chroot of tests/support/firebird4.sh).
# Idempotent: does nothing when everything is already installed.
set -euo pipefail

packages=(
  g++ cmake make binutils pkg-config
  firebird-dev libfbclient2 libib-util
  firebird3.0-server-core firebird3.0-utils firebird3.0-server
  libicu-dev libgtest-dev libgmock-dev libbenchmark-dev libssl-dev
  dpkg-dev lintian
  clang libclang-rt-14-dev
  clang-format-14  # scripts/check-format.sh
  uuid-dev  # libuuid: reference of the UUID benchmark only
  locales   # localedef: the tests build a German locale to prove the C-locale formatting
  debootstrap  # the Debian 13 chroot of the Firebird 4 tests
  libdbd-firebird-perl  # Perl's DBD::Firebird: the driver test of bound text parameters
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq "${missing[@]}"
