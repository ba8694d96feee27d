#!/usr/bin/env bash
# Each family folder (src/<family>/) includes its own headers, the shared
# routines (src/shared/), the library's frame (include/udf/) and, of the other
# families, only the public headers listed below. src/shared/ includes no
# family at all. Prints every include that breaks this and fails.
#
#   scripts/check-includes.sh [source root, default: the checkout]
set -euo pipefail
root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}

# Headers of a family that other families may include: routines made to be
# reused (the whole-BLOB reading and writing, the case tables, search and
# replace). Every other header of a family is private to it.
public_headers=(
    blob_functions/blob_access.h
    string_functions/case.h
    string_functions/replace.h
)

status=0
cd "$root/src"
while IFS= read -r -d '' file; do
    folder=${file%%/*}
    while IFS=: read -r line header; do
        verdict=
        case $header in
            ../* | */../*) verdict="leaves its folder" ;;
            udf/*) ;;
            shared/*) ;;
            */*)
                if [[ $folder == shared ]]; then
                    verdict="is a family's header (shared code includes none)"
                elif [[ ${header%%/*} != "$folder" ]]; then
                    verdict="is private to ${header%%/*}"
                    for p in "${public_headers[@]}"; do
                        [[ $header == "$p" ]] && verdict=
                    done
                fi
                ;;
            *) ;;  # beside the including file
        esac
        if [[ -n $verdict ]]; then
            echo "src/$file:$line: \"$header\" $verdict" >&2
            status=1
        fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
             sed 's/^\([0-9]*\):[^"]*"\([^"]*\)".*/\1:\2/' || true)
done < <(find . -mindepth 2 -type f \( -name '*.cpp' -o -name '*.h' \) -printf '%P\0' | sort -z)
exit $status
