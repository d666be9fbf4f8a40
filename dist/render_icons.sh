#!/usr/bin/env bash
# Renders the hicolor PNG sizes of the icon from lorvan.svg (needs rsvg-convert from librsvg2-bin).
# The PNGs are committed, so a build needs no SVG renderer; run this after editing the SVG.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "icons/hicolor/${size}x${size}/apps"
  rsvg-convert -w "$size" -h "$size" lorvan.svg -o "icons/hicolor/${size}x${size}/apps/lorvan.png"
done
