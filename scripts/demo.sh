#!/usr/bin/env bash
# The demo: profiles from the sample blanks, a batch run over the filled samples, the exported
# marks as a table, and a check of every mark against samples/marks.csv. Five of the filled samples
# go in as two scanner stacks made here: a multi-page TIFF (tiffcp) and a PDF (tiff2pdf), which the
# run splits into pages; the check follows each page back to its sample.
#
#   scripts/demo.sh [CLI [WORK_DIR]]
#
# CLI is the tallyfox-cli executable (default build/tallyfox-cli), WORK_DIR the working folder the
# demo makes and empties first (default build/demo-work). The settings live in WORK_DIR/settings.ini,
# so the user's own settings store is never read or written. Exits non-zero when a mark, a profile
# or the foreign page comes out other than the samples say.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cli="${1:-$repo/build/tallyfox-cli}"
work="${2:-$(dirname "$cli")/demo-work}"
samples="$repo/samples"
marker=".tallyfox-demo"

if [ ! -x "$cli" ]; then
  echo "demo: no tallyfox-cli at '$cli' (run 'make build' first)" >&2
  exit 2
fi

# Start from an empty working folder, but never empty a folder this script did not make.
if [ -e "$work" ]; then
  if [ -n "$(ls -A "$work")" ] && [ ! -e "$work/$marker" ]; then
    echo "demo: '$work' exists and was not made by the demo; not emptying it" >&2
    exit 2
  fi
  rm -rf "$work"
fi
mkdir -p "$work"
touch "$work/$marker"
settings="$work/settings.ini"
run() { "$cli" --settings "$settings" "$@"; }

echo "== Working folder: $work"
echo
echo "== Profiles from the blank forms (tallyfox-cli new-profile)"
for blank in "$samples"/blank/*.tif; do
  name="$(basename "$blank" .tif)"
  boxes="$(run new-profile --workdir "$work" --name "$name" "$blank")"
  printf '  %-12s %3s boxes   from %s\n' "$name" "$boxes" "samples/blank/$(basename "$blank")"
done
echo

mkdir -p "$work/ProcessIn"
# The stacks and the samples of their pages; stacks.txt maps each page's form to its sample.
tiff_stack=(survey-04 order-03 foreign-01)
pdf_stack=(inspection-02 survey-05)
: > "$work/stacks.txt"
stacked=" "
for i in "${!tiff_stack[@]}"; do
  printf 'feeder-p%03d %s\n' $((i + 1)) "${tiff_stack[$i]}" >> "$work/stacks.txt"
done
for i in "${!pdf_stack[@]}"; do
  printf 'scanner-p%03d %s\n' $((i + 1)) "${pdf_stack[$i]}" >> "$work/stacks.txt"
done
for f in "${tiff_stack[@]}" "${pdf_stack[@]}"; do stacked="$stacked$f "; done
for f in "$samples"/filled/*; do
  case "$stacked" in *" $(basename "$f" .tif) "*) ;; *) cp "$f" "$work/ProcessIn/" ;; esac
done
pages() { for f in "$@"; do printf '%s\n' "$samples/filled/$f.tif"; done; }
mapfile -t files < <(pages "${tiff_stack[@]}")
tiffcp "${files[@]}" "$work/ProcessIn/feeder.tif"
mapfile -t files < <(pages "${pdf_stack[@]}")
tiffcp "${files[@]}" "$work/scanner.tif"
tiff2pdf -o "$work/ProcessIn/scanner.pdf" "$work/scanner.tif"
rm "$work/scanner.tif"
echo "== Processing $(ls "$samples/filled" | wc -l) filled forms in $(ls "$work/ProcessIn" | wc -l) files (tallyfox-cli process)"
echo "   two of the files are scanner stacks, split into pages by the run:"
echo "     feeder.tif   a multi-page TIFF: ${tiff_stack[*]}"
echo "     scanner.pdf  a PDF:             ${pdf_stack[*]}"
run process --workdir "$work" > "$work/process.txt"
sort "$work/process.txt" | awk -F'\t' '{ printf "  %-20s %-14s %s\n", $1, $2, $3 }'
if [ ! -e "$work/Stacks/feeder.tif" ] || [ ! -e "$work/Stacks/scanner.pdf" ]; then
  echo "demo: the stacks were not split and kept in Stacks" >&2
  exit 1
fi
echo

run export --workdir "$work" --format csv > "$work/export.csv"
echo "== Exported marks (tallyfox-cli export; the full CSV is $work/export.csv)"
echo "   marks: box 1, 2, 3, ... of the form's profile, 1 = checked, in groups of ten"
awk -F',' '
  { sub(/\r$/, "") }
  NR == 1 { next }
  {
    marks = ""
    for (i = 8; i <= NF && $i != ""; ++i) marks = marks (i > 8 && (i - 8) % 10 == 0 ? " " : "") $i
    rows[NR] = sprintf("  %-14s %-11s %10s %8s  %-13s  %s", $1, $3, $4, $5, $6 ($7 == "" ? "" : " " $7), marks)
  }
  END {
    printf "  %-14s %-11s %10s %8s  %-13s  %s\n", "form", "profile", "confidence", "reviewed", "stack page", "marks"
    for (r = 2; r <= NR; ++r) print rows[r]
  }' "$work/export.csv"
echo

# Every box of every filled copy in marks.csv against the export (a stack's page counts as the sample
# it was made from, by stacks.txt); a filled sample that marks.csv does not list is a page of another
# form and must stay unclassified (no record).
awk -F',' -v filled="$(cd "$samples/filled" && ls)" '
  function base(f) { sub(/^.*\//, "", f); sub(/\.[^.]*$/, "", f); return f }
  { sub(/\r$/, "") }
  FILENAME ~ /stacks\.txt$/ { split($0, pair, " "); sample[pair[1]] = pair[2]; next }
  FNR == 1 { if (FILENAME ~ /export\.csv$/) for (i = 1; i <= NF; ++i) column[$i] = i; next }
  FILENAME ~ /export\.csv$/ {
    form = ($1 in sample) ? sample[$1] : $1
    if (($1 in sample) && $6 == "") wrong[form] = "the page " $1 " does not name its stack"
    profile[form] = $3; ++classified; for (i = 6; i <= NF; ++i) value[form, i] = $i; next
  }
  {
    form = base($1); listed[form] = 1; ++total
    if (!(form in profile)) { wrong[form] = "no result (expected profile " $2 ")"; next }
    if (profile[form] != $2) { wrong[form] = "classified as " profile[form] ", expected " $2; next }
    got = ($4 in column) ? value[form, column[$4]] : "missing"
    if (got != $12) { ++bad; mismatch[bad] = sprintf("  %s %s: exported %s, expected %s", form, $4, got, $12) }
  }
  END {
    n = split(filled, files, "\n")
    for (i = 1; i <= n; ++i) {
      form = base(files[i])
      if (!(form in listed)) { ++foreign; if (form in profile) wrong[form] = "foreign page classified as " profile[form] }
    }
    for (f in wrong) { ++bad; mismatch[bad] = "  " f ": " wrong[f] }
    if (bad) {
      print bad " mismatches against samples/marks.csv:"
      for (i = 1; i <= bad; ++i) print mismatch[i]
      exit 1
    }
    printf "All %d marks match the samples (%d forms classified, %d foreign page%s unclassified).\n",
           total, classified, foreign, foreign == 1 ? "" : "s"
  }' "$work/stacks.txt" "$work/export.csv" "$samples/marks.csv"
