#!/usr/bin/env bash
# Rebuilds the bundled pictures, backgrounds, music and fonts under assets/ from Debian packages.
# The drawn and synthesised files (tab mask, test pictures, click) come from
# make_generated_assets instead. assets/ASSETS.md records the source, author and licence of each
# file; this script is the exact record of what was changed.
#
# Needs: apt-get (packages are only downloaded and unpacked, not installed), ImageMagick 6,
# sox with Ogg support (libsox-fmt-all) and vorbis-tools.
#   apt-get install -y imagemagick sox libsox-fmt-all vorbis-tools
# Usage: tools/import_assets.sh [assets-dir]
set -euo pipefail

ASSETS="$(realpath "${1:-$(dirname "$0")/../assets}")"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
CONVERT=/usr/bin/convert  # ImageMagick itself, not a wrapper earlier on PATH

PACKAGES=(palapeli-data lomiri-wallpapers-16.04 mate-backgrounds wesnoth-1.16-music
  fonts-inter fonts-material-design-icons-iconfont)
(cd "$WORK" && apt-get download "${PACKAGES[@]}")
for deb in "$WORK"/*.deb; do
  name="$(basename "$deb")"
  mkdir -p "$WORK/x/${name%%_*}"
  dpkg-deb -x "$deb" "$WORK/x/${name%%_*}"
done
X="$WORK/x"
PAL="$X/palapeli-data/usr/share/palapeli/collection"
LOM="$X/lomiri-wallpapers-16.04/usr/share/backgrounds"
MATE="$X/mate-backgrounds/usr/share/backgrounds/mate"
MUSIC="$X/wesnoth-1.16-music/usr/share/games/wesnoth/1.16/data/core/music"

mkdir -p "$ASSETS"/{levels,backgrounds,music,fonts}

# Level pictures: the largest centred 4:3 crop, scaled to 2048 x 1536, JPEG quality 88.
level() {
  local src="$1" dst="$2"
  local w h cw ch
  read -r w h < <(identify -format '%w %h\n' "$src")
  if ((w * 3 > h * 4)); then
    ch=$h
    cw=$((h * 4 / 3))
  else
    cw=$w
    ch=$((w * 3 / 4))
  fi
  "$CONVERT" "$src" -auto-orient -gravity center -crop "${cw}x${ch}+0+0" +repage \
    -filter Lanczos -resize '2048x1536!' -strip -interlace none -sampling-factor 4:2:0 \
    -quality 88 "$ASSETS/levels/$dst"
}
level "$PAL/citrus-fruits.jpg" citrus-fruits.jpg
level "$PAL/european-honey-bee.jpg" european-honey-bee.jpg
level "$PAL/cincinnati-bridge.jpg" cincinnati-bridge.jpg
level "$LOM/Picture_1A_by_freespace.jpg" paint-brushes.jpg
level "$LOM/Picture_0B_by_freespace.jpg" fig-in-red-bowl.jpg
level "$LOM/picosdeeuropa_by_Aitzol_Berasategi.jpg" picos-de-europa.jpg
level "$LOM/seeding_by_Clements_Engelhardt.jpg" dandelion-seeds.jpg
level "$LOM/life_by_Aitzol_Berasategi.jpg" forest-stream.jpg
level "$LOM/aitzgorri_by_Aitzol_Berasategi.jpg" aitzgorri.jpg
level "$LOM/sunset_by_Aitzol_Berasategi.jpg" mountain-sunset.jpg

# Backgrounds. The MATE abstract images are white translucent overlays that the desktop lays on a
# colour gradient (mate-abstract.xml: #27587E to #627F5A, horizontal for Silk and Waves, vertical
# for Spring); the same gradient is flattened in here so the game gets an opaque picture.
abstract() {
  local src="$1" dir="$2" dst="$3"
  local w h
  read -r w h < <(identify -format '%w %h\n' "$src")
  if [[ "$dir" == horizontal ]]; then
    "$CONVERT" -size "${h}x${w}" gradient:'#27587E-#627F5A' -rotate -90 "$src" \
      -compose over -composite -resize '1920x1920>' -strip -quality 85 \
      "$ASSETS/backgrounds/$dst"
  else
    "$CONVERT" -size "${w}x${h}" gradient:'#27587E-#627F5A' "$src" \
      -compose over -composite -resize '1920x1920>' -strip -quality 85 \
      "$ASSETS/backgrounds/$dst"
  fi
}
abstract "$MATE/abstract/Silk.png" horizontal silk.jpg
abstract "$MATE/abstract/Waves.png" horizontal waves.jpg
abstract "$MATE/abstract/Spring.png" vertical spring.jpg
"$CONVERT" "$MATE/nature/Wood.jpg" -auto-orient -resize '1920x1920>' -strip -quality 85 \
  "$ASSETS/backgrounds/wood.jpg"

# Music: decoded and re-encoded to Ogg Vorbis at a 96 kbps average, stereo kept.
track() {
  local src="$1" dst="$2"
  local title copyright
  title="$(soxi -a "$src" | sed -n 's/^TITLE=//p')"
  copyright="$(soxi -a "$src" | sed -n 's/^COPYRIGHT=//p')"
  sox "$src" -t wav - | oggenc -Q -b 96 -t "$title" -a "Mattias Westlund" \
    -c "COPYRIGHT=$copyright" -c "LICENSE=GPL-2.0-or-later" -o "$ASSETS/music/$dst" -
}
track "$MUSIC/traveling_minstrels.ogg" menu.ogg
track "$MUSIC/silvan_sanctuary.ogg" game.ogg

# Fonts, copied unchanged.
cp "$X/fonts-inter/usr/share/fonts/opentype/inter/Inter-Regular.otf" "$ASSETS/fonts/"
cp "$X/fonts-inter/usr/share/fonts/opentype/inter/Inter-SemiBold.otf" "$ASSETS/fonts/"
cp "$X/fonts-material-design-icons-iconfont/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf" \
  "$ASSETS/fonts/"

# Icon code points, taken from the package's own name-to-code-point table.
CODES="$X/fonts-material-design-icons-iconfont/usr/share/fonts-material-design-icons-iconfont/scss/_variables.scss"
ICONS=(pause play_arrow replay home skip_next music_note music_off volume_up volume_off pan_tool
  open_with settings save star star_border close arrow_back help check_circle rotate_right extension
  add remove delete add_a_photo undo visibility border_outer zoom_out_map cloud_off touch_app)
{
  echo "{"
  for i in "${!ICONS[@]}"; do
    name="${ICONS[$i]}"
    code="$(sed -n "s/^[[:space:]]*\"$name\": \([0-9a-f]*\),\?$/\1/p" "$CODES")"
    if [[ -z "$code" ]]; then
      echo "icon $name not found in $CODES" >&2
      exit 1
    fi
    sep=","
    ((i == ${#ICONS[@]} - 1)) && sep=""
    printf '  "%s": %d%s\n' "$name" "$((16#$code))" "$sep"
  done
  echo "}"
} >"$ASSETS/fonts/icons.json"

echo "imported levels, backgrounds, music and fonts into $ASSETS"
