#!/usr/bin/env bash
# Draws the program's icon at every installed size from its scalable picture:
# packaging/icons/lomirka.svg -> packaging/icons/lomirka-<N>.png. Run after changing the picture.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/scripts/common.sh"
ensure_packages librsvg2-bin
for n in 16 24 32 48 64 128 256 512; do
  rsvg-convert -w "$n" -h "$n" "$root/packaging/icons/lomirka.svg" -o "$root/packaging/icons/lomirka-$n.png"
done
