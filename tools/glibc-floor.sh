#!/usr/bin/env bash
# The oldest C library (glibc) a folder of programs and libraries runs on: the highest GLIBC_
# symbol version that anything in it asks for, and which files ask for it.
#
#   tools/glibc-floor.sh FOLDER
set -euo pipefail
[[ -d "${1:-}" ]] || { echo "usage: $0 FOLDER" >&2; exit 2; }
declare -A highest_in=()
while IFS= read -r -d '' file; do
    version=$(objdump -T "$file" 2>/dev/null | grep -o '(GLIBC_[0-9.]*)' | tr -d '()' | sort -uV | tail -1) || true
    [[ -n $version ]] && highest_in[$file]=$version
done < <(find "$1" -type f \( -perm -u+x -o -name '*.so*' \) -print0)
[[ ${#highest_in[@]} -gt 0 ]] || { echo "no ELF files in $1" >&2; exit 2; }
floor=$(printf '%s\n' "${highest_in[@]}" | sort -uV | tail -1)
echo "$floor"
for file in "${!highest_in[@]}"; do
    [[ ${highest_in[$file]} == "$floor" ]] && echo "  asked for by ${file#"$1"/}"
done | sort
