#!/usr/bin/env bash
# Runs the examples of a document through the built vintrel-extract and compares its output with
# the document's, byte for byte.
#
#   doc_examples.sh PROGRAM DOCUMENT
#
# The document's fenced blocks are read by their info string:
#
#   ```text page    a page text (its line ends become CR LF, as vintrel-extract does by default)
#   ```fields       a field list, one entry a line
#   ```records      what `vintrel-extract -f FIELDS PAGE` prints for the page and the field list
#                   above it: each line here is a line of the output, which ends in CR LF
#   ```articles     the same with -a (article format)
#   ```suggested    what `vintrel-extract --suggest PAGE` prints for the page above it
#   ```candidates   what `vintrel-extract --suggest --candidates 5 PAGE` prints for it
#   ```sh           a command line, not run
#
# Any other block is an error, so that an example whose fence is misspelt is not passed over;
# so are a page or a field list that no output block checks, and a document without examples.
set -euo pipefail

program=$1
document=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each block into a file of its own; the list of blocks, one a line: number, kind, line.
awk -v dir="$work" '
  function fail(message) { print FILENAME ":" NR ": " message > "/dev/stderr"; failed = 1; exit 1 }
  !inside && /^```/ {
    info = substr($0, 4)
    sub(/[ \t]+$/, "", info)
    if (info == "text page") kind = "page"
    else if (info == "fields" || info == "records" || info == "articles" || info == "suggested" || info == "candidates" || info == "sh") kind = info
    else fail("a block of unknown kind \"" info "\" (see tests/docs/doc_examples.sh)")
    inside = 1
    block = dir "/" ++count
    printf "" > block
    print count, kind, NR
    next
  }
  inside && /^```[ \t]*$/ { close(block); inside = 0; next }
  inside { print > block }
  END { if (inside && !failed) { print FILENAME ": a block that does not end" > "/dev/stderr"; exit 1 } }
' "$document" > "$work/blocks"

failures=0
checked=0
page="" fields=""
page_used=1 fields_used=1
where() { echo "$document:$1"; }

visible() { sed -e 's/\r/\\r/g' -e 's/$/$/' "$1"; }

# compare LINE EXPECTED ACTUAL STATUS ERRORS
compare() {
  checked=$((checked + 1))
  if [ "$4" -ne 0 ]; then
    echo "$(where "$1"): vintrel-extract ended with $4: $(cat "$5")"
    failures=$((failures + 1))
  elif ! cmp -s "$2" "$3"; then
    echo "$(where "$1"): the output differs from the example (\\r is a CR, \$ the end of a line):"
    diff -u --label example --label vintrel-extract <(visible "$2") <(visible "$3") || true
    failures=$((failures + 1))
  fi
}

while read -r number kind line; do
  block="$work/$number"
  case $kind in
    page)
      [ "$page_used" -eq 1 ] || { echo "$(where "$page_line"): a page text that no output block checks"; failures=$((failures + 1)); }
      page=$block page_line=$line page_used=0 ;;
    fields)
      [ "$fields_used" -eq 1 ] || { echo "$(where "$fields_line"): a field list that no output block checks"; failures=$((failures + 1)); }
      fields=$block fields_line=$line fields_used=0 ;;
    records | articles)
      if [ -z "$page" ] || [ -z "$fields" ]; then
        echo "$(where "$line"): $kind without a page text and a field list above them"
        failures=$((failures + 1))
        continue
      fi
      format=()
      [ "$kind" = articles ] && format=(-a)
      status=0
      "$program" "${format[@]}" -f "$fields" "$page" > "$block.out" 2> "$block.err" || status=$?
      sed 's/$/\r/' "$block" > "$block.expected"
      compare "$line" "$block.expected" "$block.out" "$status" "$block.err"
      page_used=1 fields_used=1 ;;
    suggested | candidates)
      if [ -z "$page" ]; then
        echo "$(where "$line"): $kind without a page text above it"
        failures=$((failures + 1))
        continue
      fi
      options=(--suggest)
      [ "$kind" = candidates ] && options+=(--candidates 5)
      status=0
      "$program" "${options[@]}" "$page" > "$block.out" 2> "$block.err" || status=$?
      compare "$line" "$block" "$block.out" "$status" "$block.err"
      page_used=1 ;;
  esac
done < "$work/blocks"

[ "$page_used" -eq 1 ] || { echo "$(where "$page_line"): a page text that no output block checks"; failures=$((failures + 1)); }
[ "$fields_used" -eq 1 ] || { echo "$(where "$fields_line"): a field list that no output block checks"; failures=$((failures + 1)); }
if [ "$checked" -eq 0 ]; then
  echo "$document: no examples found"
  exit 1
fi
echo "$document: $checked examples checked, $failures failed"
[ "$failures" -eq 0 ]
