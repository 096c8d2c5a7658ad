#!/usr/bin/env bash
# The demo: shows the effect's identity and parameters.
set -euo pipefail
build=${1:-build}
"$build/lumacurve" info
echo
"$build/lumacurve" params
