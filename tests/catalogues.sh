#!/usr/bin/env bash
# The catalogues: the template holds every text the sources mark, and each
# language's catalogue is well formed (msgfmt --check: its format directives
# and its header) with every text translated and none left fuzzy.
set -u
source_dir=$1
status=0
"$source_dir/po/update.sh" --check || status=1
for code in $(python3 "$source_dir/po/catalogue.py" --list); do
    po="$source_dir/po/$code.po"
    if ! report=$(msgfmt --check --statistics -o /dev/null "$po" 2>&1); then
        echo "FAILED: $po: $report"
        status=1
        continue
    fi
    # "N translated messages." and nothing more: no fuzzy, no untranslated.
    case "$report" in
    *fuzzy* | *untranslated*) echo "FAILED: $po: $report"; status=1 ;;
    *) echo "$code: $report" ;;
    esac
done
exit $status
