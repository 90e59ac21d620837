#!/bin/sh
# Fails when po/tavlo-penka.pot and the code disagree: a text in the code
# that the template lacks, or one in the template that no code has any more.
# Then fails when a PO file lacks a translation of a text of the template.
#   check_template.sh SOURCE_DIR
set -eu
top="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
template="$top/po/tavlo-penka.pot"
sh "$top/tools/update-po" --print >"$scratch/code.pot"
status=0
if ! msgcmp --use-untranslated "$scratch/code.pot" "$template"; then
  echo "po/tavlo-penka.pot has texts the code does not: run tools/update-po" >&2
  status=1
fi
if ! msgcmp --use-untranslated "$template" "$scratch/code.pot"; then
  echo "the code has texts po/tavlo-penka.pot does not: run tools/update-po" >&2
  status=1
fi
for po in "$top"/po/*.po; do
  if ! msgcmp "$po" "$template"; then
    echo "$po does not translate every text of the template" >&2
    status=1
  fi
done
exit "$status"
