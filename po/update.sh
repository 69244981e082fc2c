#!/usr/bin/env bash
# Makes the template po/gas.pot anew from the texts marked in the sources
# (N_ and NC_ in the C++, N_ in the page's JavaScript), and brings every
# catalogue of po/LINGUAS up to it with msgmerge: new texts come in
# untranslated, changed ones marked fuzzy. A translator then fills them in.
#   po/update.sh           update the template and the catalogues
#   po/update.sh --check   only say whether the template is out of date (status 1)
set -eu
cd "$(dirname "$0")/.."
template=$(mktemp)
trap 'rm -f "$template"' EXIT
common=(--from-code=UTF-8 --package-name=gas --msgid-bugs-address=the-gas-developers --sort-by-file --no-wrap
        --add-comments=Translators:)
xgettext "${common[@]}" --language=C++ --keyword=N_ --keyword=NC_:1c,2 -o "$template" \
    view/*.cpp app/*.cpp tools/*.cpp
xgettext "${common[@]}" --language=JavaScript --keyword=N_ --join-existing -o "$template" web/page.js
# The template's date and its lines' numbers change with any edit: only its messages are compared.
messages() { msgcat --no-wrap --sort-output --no-location "$1" | sed '/^"POT-Creation-Date/d'; }
if [ "${1:-}" = --check ]; then
    if ! diff -q <(messages po/gas.pot) <(messages "$template") >/dev/null; then
        echo "po/gas.pot is out of date with the sources' texts: run po/update.sh" >&2
        diff <(messages po/gas.pot) <(messages "$template") | head -20 >&2
        exit 1
    fi
    exit 0
fi
cp "$template" po/gas.pot
for code in $(python3 po/catalogue.py --list); do
    msgmerge --quiet --update --backup=none --no-wrap --sort-by-file "po/$code.po" po/gas.pot
    # A text the sources no longer have leaves its catalogue too.
    msgattrib --no-obsolete --no-wrap "po/$code.po" -o "po/$code.po"
done
