#!/usr/bin/env bash
# Writes the plain image resources of the image tools into resources/: the
# square backgrounds behind non-square photos (white for posts, black for the
# camera's squares). Run it after changing a size or colour and commit its output.
set -euo pipefail
out="$(cd "$(dirname "$0")/../.." && pwd)/resources"
convert=/usr/bin/convert
"$convert" -size 640x640 xc:white -quality 90 "$out/pub_post_image_bg.jpg"
"$convert" -size 640x640 xc:black -quality 90 "$out/black_bg.jpg"
