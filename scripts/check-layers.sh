#!/usr/bin/env bash
# The layer check: fails when a source file includes a folder of src/ above its own.
#
#   scripts/check-layers.sh [FOLDER...]
#
# Folders, top to bottom; a folder may include itself and the folders below it, never one above
# it nor one beside it on the same level:
#   ui, cli       the widgets and dialogs / the command line
#   window        the window state and the procedures over it
#   controls      the Qt-free control models
#   review > recognition > profiles > detect > imaging    the core's pure stages
#   app           the ground floor
# With FOLDER names, only the files of those folders are checked (every folder of the list above
# otherwise). Every offending include is listed as "file:line: <folder> includes <folder>".
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

declare -A level=([app]=0 [imaging]=1 [detect]=2 [profiles]=3 [recognition]=4 [review]=5
                  [controls]=6 [window]=7 [ui]=8 [cli]=8)

folders=("$@")
if [ ${#folders[@]} -eq 0 ]; then folders=(app imaging detect profiles recognition review controls window ui cli); fi

failed=0
for folder in "${folders[@]}"; do
  if [ -z "${level[$folder]+set}" ]; then
    echo "check-layers: unknown folder '$folder'" >&2
    exit 2
  fi
  if [ ! -d "$repo/src/$folder" ]; then
    echo "check-layers: no folder src/$folder" >&2
    exit 2
  fi
  while IFS= read -r hit; do
    file="${hit%%:*}"
    rest="${hit#*:}"
    line="${rest%%:*}"
    included="$(sed -E 's/^[^"]*"([^/"]+)\/.*$/\1/' <<<"${rest#*:}")"
    [ -z "${level[$included]+set}" ] && continue  # not a folder of src/
    [ "$included" = "$folder" ] && continue
    if [ "${level[$included]}" -ge "${level[$folder]}" ]; then
      echo "${file#"$repo/"}:$line: $folder includes $included"
      failed=1
    fi
  done < <(grep -rnE --include='*.h' --include='*.cpp' --include='*.in' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' "$repo/src/$folder" || true)
done
exit "$failed"
