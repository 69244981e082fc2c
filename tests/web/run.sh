#!/usr/bin/env bash
# The page's checks: the recorder under node against the desktop recorder,
# then the page in headless Chromium.
#   tests/web/run.sh   (after scripts/web.sh; from anywhere)
set -euo pipefail
# Each check is a command of its own, never left of && or ||, so that under
# set -e its failure ends the script.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
node --no-experimental-fetch "$root/build-web/pixel-loops-check.js"
"$root/tests/web/recorder_same.sh" "$root/build/gas-record" "$root/build-web/gas-record"
(cd "$root/build-web" && "$root/tests/recorder_cli.sh" --no-text "$root/build-web/gas-record")
echo "recorder under node: command line as on the desktop"
(cd "$root/tests/web" && node page_test.js "$root/build-web" "$root/build/gas-record")
