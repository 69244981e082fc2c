#!/usr/bin/env bash
# Builds the program and starts it in the folder that holds Pictures/, with
# the options given (--window [WIDTHxHEIGHT]).
set -eu
source "$(dirname "$0")/setup.sh"
cd build
exec ./gas "$@"
