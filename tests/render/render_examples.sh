#!/usr/bin/env bash
# Draws every example track in all four views and as an optimization picture,
# and has rsvg-convert turn each picture into a PNG. Any failure, a missing
# rsvg-convert included, fails the test.
# Usage: render_examples.sh STRUTWISE EXAMPLES_DIR WORK_DIR
set -euo pipefail
strutwise=$1
examples=$2
work=$3

if ! command -v rsvg-convert >/dev/null; then
  echo "rsvg-convert is missing: install librsvg2-bin (scripts/install-deps does)" >&2
  exit 1
fi

rm -rf "$work"
mkdir -p "$work"
pictures=()
for track in "$examples"/*.vktrack; do
  name=$(basename "$track" .vktrack)
  for view in iso top front side; do
    "$strutwise" render "$track" -o "$work/$name-$view.svg" --view "$view" >/dev/null
    pictures+=("$work/$name-$view.svg")
  done
  "$strutwise" optimize "$track" -o "$work/$name-optimized" --until-stable \
    --picture "$work/$name-changes.svg" >/dev/null
  pictures+=("$work/$name-changes.svg")
done
[ ${#pictures[@]} -gt 0 ] || { echo "no example tracks in $examples" >&2; exit 1; }

for svg in "${pictures[@]}"; do
  png=${svg%.svg}.png
  rsvg-convert -o "$png" "$svg"
  # A PNG starts with \x89PNG.
  if [ "$(head -c 4 "$png" | tail -c 3)" != "PNG" ]; then
    echo "rsvg-convert wrote no PNG for $svg" >&2
    exit 1
  fi
  echo "rendered $(basename "$svg")"
done
