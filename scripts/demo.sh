#!/usr/bin/env bash
# Installs the dependencies, builds both libraries, creates an embedded demo
# database with every function declared, and runs a showcase query (or the
# SQL given on the command line) through the embedded Firebird engine.
#   bash scripts/demo.sh                       the showcase query
#   bash scripts/demo.sh "SELECT mid('abcdef', 2, 3) FROM RDB\$DATABASE"
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/install-deps.sh
cmake -S . -B build-demo -DCMAKE_BUILD_TYPE=Release -DUDFLIB_BENCH=OFF >/dev/null
cmake --build build-demo -j"$(nproc)" --target udflib fileudf gen_decls >/dev/null

export FIREBIRD=$root/build-demo/fbroot
export FIREBIRD_LOCK=$FIREBIRD/lock FIREBIRD_TMP=$FIREBIRD/tmp
mkdir -p "$FIREBIRD_LOCK" "$FIREBIRD_TMP"
db=$root/build-demo/demo.fdb
rm -f "$db"
isql-fb -q -ch UTF8 <<SQL >/dev/null
CREATE DATABASE '$db' DEFAULT CHARACTER SET UTF8;
INPUT '$root/sql/udflib.sql';
INPUT '$root/sql/fileudf.sql';
SQL

if [ $# -gt 0 ]; then
  query="$*"
else
  query=$(cat scripts/showcase.sql)
fi
case "$query" in *\;) ;; *) query="$query;" ;; esac
printf 'SET LIST ON;\n%s\n' "$query" | isql-fb -q -ch UTF8 "$db"
echo "Demo database: $db (FIREBIRD=$FIREBIRD isql-fb -ch UTF8 $db)"
