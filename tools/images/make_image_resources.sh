#!/usr/bin/env bash
# Writes the plain image resources of the image tools into resources/: the
# square backgrounds behind non-square photos (black for posts unless the
# cropper chose white, black for the camera's squares). Run it after changing a size or colour and commit its output.
set -euo pipefail
out="$(cd "$(dirname "$0")/../.." && pwd)/resources"
convert=/usr/bin/convert
"$convert" -size 640x640 xc:black -quality 90 "$out/pub_post_image_bg.jpg"
"$convert" -size 640x640 xc:black -quality 90 "$out/black_bg.jpg"
# The cropper's framing switch: a frame around the whole picture ("origin") and a
# filled square ("square"), white on clear, 42 x 44 points at 1x and 2x.
for scale in 1 2; do
  suffix=""; [ "$scale" = 2 ] && suffix="@2x"
  w=$((42 * scale)); h=$((44 * scale)); s=$((2 * scale))
  "$convert" -size ${w}x${h} xc:none -stroke white -strokewidth $s -fill none \
    -draw "rectangle $((10 * scale)),$((8 * scale)) $((32 * scale)),$((36 * scale))" \
    "$out/button_bg_origin$suffix.png"
  "$convert" -size ${w}x${h} xc:none -stroke white -strokewidth $s -fill none \
    -draw "rectangle $((9 * scale)),$((10 * scale)) $((33 * scale)),$((34 * scale))" \
    "$out/button_bg_square$suffix.png"
done
# The photo page's placeholder: a grey picture frame on dark grey, 320 x 320 points at 2x.
"$convert" -size 640x640 xc:'#222222' -stroke '#555555' -strokewidth 8 -fill none \
  -draw "rectangle 220,240 420,400" -draw "circle 270,290 285,290" "$out/img_picture_bg@2x.png"
# The sign-in placeholder's picture: a warm gradient with sound rings around a
# point above the middle, 320 x 568 points at 1x and 2x (shown aspect-filled).
for scale in 1 2; do
  suffix=""; [ "$scale" = 2 ] && suffix="@2x"
  w=$((320 * scale)); h=$((568 * scale)); cx=$((160 * scale)); cy=$((300 * scale))
  rings=""
  for r in 36 72 108 144 180; do rings="$rings circle $cx,$cy $((cx + r * scale)),$cy"; done
  "$convert" -size ${w}x${h} gradient:'#E8674A-#5E1F3D' -fill none -stroke 'rgba(255,255,255,0.28)' \
    -strokewidth $((3 * scale)) -draw "$rings" -fill 'rgba(255,255,255,0.9)' -stroke none \
    -draw "circle $cx,$cy $((cx + 14 * scale)),$cy" -quality 90 "$out/needlogin_introl$suffix.jpg"
done
# The photo gallery's bar icons, white on clear, 24 x 24 points at 1x and 2x:
# previous and next chevrons for the toolbar, a back chevron and a bin for the top bar.
for scale in 1 2; do
  suffix=""; [ "$scale" = 2 ] && suffix="@2x"
  s=$((24 * scale)); w=$((2 * scale))
  p() { echo $(($1 * scale)),$(($2 * scale)); }
  "$convert" -size ${s}x${s} xc:none -stroke white -strokewidth $w -fill none \
    -draw "polyline $(p 15 5) $(p 8 12) $(p 15 19)" "$out/photo-gallery-left$suffix.png"
  "$convert" -size ${s}x${s} xc:none -stroke white -strokewidth $w -fill none \
    -draw "polyline $(p 9 5) $(p 16 12) $(p 9 19)" "$out/photo-gallery-right$suffix.png"
  "$convert" -size ${s}x${s} xc:none -stroke white -strokewidth $w -fill none \
    -draw "polyline $(p 14 4) $(p 6 12) $(p 14 20)" "$out/navi_back$suffix.png"
  "$convert" -size ${s}x${s} xc:none -stroke white -strokewidth $w -fill none \
    -draw "line $(p 4 6) $(p 20 6)" -draw "line $(p 10 3) $(p 14 3)" \
    -draw "polyline $(p 6 6) $(p 7 21) $(p 17 21) $(p 18 6)" -draw "line $(p 10 10) $(p 10 17)" \
    -draw "line $(p 14 10) $(p 14 17)" "$out/photo_del_icon$suffix.png"
done
# The toast's tick (a done toast without text): a white tick on clear, 32 x 32
# points at 1x and 2x; the view pager's underline dot: a red bar 12 x 2 points.
for scale in 1 2; do
  suffix=""; [ "$scale" = 2 ] && suffix="@2x"
  s=$((32 * scale)); w=$((3 * scale))
  p() { echo $(($1 * scale)),$(($2 * scale)); }
  "$convert" -size ${s}x${s} xc:none -stroke white -strokewidth $w -fill none -draw "stroke-linecap round" \
    -draw "stroke-linejoin round" -draw "polyline $(p 6 17) $(p 13 24) $(p 26 9)" "$out/alert_tick$suffix.png"
  "$convert" -size $((12 * scale))x$((2 * scale)) xc:'#DA372A' "$out/viewpager_bottom_dot$suffix.png"
done
# The check-in card's close button: a grey cross, 20 x 20 points at 1x and 2x
# ("close" is its pressed face, darker).
for scale in 1 2; do
  suffix=""; [ "$scale" = 2 ] && suffix="@2x"
  s=$((20 * scale)); a=$((5 * scale)); b=$((15 * scale)); w=$((2 * scale))
  "$convert" -size ${s}x${s} xc:none -stroke '#999999' -strokewidth $w \
    -draw "line $a,$a $b,$b" -draw "line $b,$a $a,$b" "$out/track_alert_close_icon$suffix.png"
  "$convert" -size ${s}x${s} xc:none -stroke '#555555' -strokewidth $w \
    -draw "line $a,$a $b,$b" -draw "line $b,$a $a,$b" "$out/close$suffix.png"
done
# The onboarding's category tiles: the check button unpicked (a white ring on a
# dark disc) and picked (a white tick on a red disc), 24 x 24 points, and the
# heading's pill (white, a light grey outline, round ends), 235 x 35 points, all
# at 1x and 2x.
for scale in 1 2; do
  suffix=""; [ "$scale" = 2 ] && suffix="@2x"
  s=$((24 * scale)); c=$((12 * scale)); r=$((11 * scale)); w=$((2 * scale))
  p() { echo $(($1 * scale)),$(($2 * scale)); }
  "$convert" -size ${s}x${s} xc:none -fill 'rgba(0,0,0,0.35)' -stroke white -strokewidth $w \
    -draw "circle $c,$c $((c + r - scale)),$c" "$out/recomment_unselect$suffix.png"
  "$convert" -size ${s}x${s} xc:none -fill '#DA372A' -stroke none -draw "circle $c,$c $((c + r)),$c" \
    -fill none -stroke white -strokewidth $w -draw "polyline $(p 7 12) $(p 11 16) $(p 17 8)" \
    "$out/recommend_selected$suffix.png"
  "$convert" -size $((235 * scale))x$((35 * scale)) xc:none -fill white -stroke '#D8D8D8' -strokewidth $scale \
    -draw "roundrectangle $scale,$scale $((234 * scale - 1)),$((34 * scale - 1)) $((17 * scale)),$((17 * scale))" \
    "$out/recomment_label_bg$suffix.png"
done
# The record screen's sound choices ("<name>_Audio"), 60 x 60 points at 1x and
# 2x: a coloured tile with a white sign each: the plain take a waveform, the
# loops a note (Happy orange, HipHop purple, Relax teal), Cat two ears over a
# face, Cow two horns over a face, Accelerate a double chevron, Stage rings
# spreading around a point.
for scale in 1 2; do
  suffix=""; [ "$scale" = 2 ] && suffix="@2x"
  s=$((60 * scale)); w=$((3 * scale))
  p() { echo $(($1 * scale)),$(($2 * scale)); }
  # tile COLOUR NAME SHAPE...: the shapes stroked in white with round ends and joins.
  tile() {
    local colour=$1 name=$2 shapes="" shape
    shift 2
    for shape in "$@"; do shapes="$shapes $shape"; done
    "$convert" -size ${s}x${s} xc:"$colour" -fill none -stroke white -strokewidth $w \
      -draw "stroke-linecap round stroke-linejoin round $shapes" "$out/${name}_Audio$suffix.png"
  }
  note() {
    tile "$1" "$2" "fill white ellipse $(p 24 42) $((7 * scale)),$((5 * scale)) 0,360 fill none" \
      "polyline $(p 30 42) $(p 30 16) $(p 41 21)"
  }
  face="circle $(p 30 34) $(p 30 48)"
  tile '#5B5F66' Original \
    "polyline $(p 10 30) $(p 16 30) $(p 20 21) $(p 25 40) $(p 30 16) $(p 35 44) $(p 40 24) $(p 44 30) $(p 50 30)"
  note '#E8842C' Happy
  note '#7B4FC9' HipHop
  note '#2E9C8F' Relax
  tile '#D9A21B' Cat "$face" "polyline $(p 20 26) $(p 21 13) $(p 27 21)" "polyline $(p 33 21) $(p 39 13) $(p 40 26)"
  tile '#8A6A4F' Cow "$face" "polyline $(p 21 23) $(p 14 20) $(p 13 13)" "polyline $(p 39 23) $(p 46 20) $(p 47 13)"
  tile '#C94A7A' Accelerate "polyline $(p 17 19) $(p 27 30) $(p 17 41)" "polyline $(p 31 19) $(p 41 30) $(p 31 41)"
  tile '#3C6FD1' Stage "fill white circle $(p 30 30) $(p 33 30) fill none" "circle $(p 30 30) $(p 39 30)" \
    "circle $(p 30 30) $(p 46 30)" "stroke-opacity 0.6 circle $(p 30 30) $(p 53 30)"
done
