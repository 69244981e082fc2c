#!/bin/sh
# The recorder under node: the same command line as the desktop gas-record.
# Run it in a folder that holds Pictures/.
exec node --no-experimental-fetch "$(dirname "$0")/gas-record.js" "$@"
