#!/usr/bin/env bash
# The demo: shows the effect's identity, draws the test card and renders it with the demo preset
# (a gentle S-curve on warm hues, softened) as the composite picture and as the selection mask,
# and plots the preset's curve and ranges.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
lumacurve="$build/lumacurve"
preset="$root/presets/demo.json"
out="$root/demo"
mkdir -p "$out"

"$lumacurve" info
echo
"$lumacurve" testcard "$out/testcard.png"
"$lumacurve" render "$out/testcard.png" "$out/composite.png" --preset "$preset"
"$lumacurve" render "$out/testcard.png" "$out/mask.png" --preset "$preset" --set "Show Mask=on"
"$lumacurve" plot "$preset" "$out/plot.png"
echo "test card:  $out/testcard.png"
echo "composite:  $out/composite.png"
echo "mask:       $out/mask.png"
echo "plot:       $out/plot.png"
