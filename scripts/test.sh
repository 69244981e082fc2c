#!/usr/bin/env bash
# Builds the program and runs every test.
set -eu
source "$(dirname "$0")/setup.sh"
ctest --test-dir build --output-on-failure --timeout 600 -j2
