#!/usr/bin/env bash
# Writes the browser build's smaller copies of the game's fonts, committed
# under assets/web/fonts/ (the page packs them in place of assets/fonts/):
#   tools/web/subset-fonts.sh [ASSETS_DIR]
# Inter keeps Latin (Basic, Latin-1, Extended-A), the general punctuation,
# the euro and the signs the game writes (× − →); the icon font keeps the
# icons of fonts/icons.json. Needs Debian's python3-fonttools (only to
# remake them: the build uses the committed files). Glyph outlines are kept
# as they are; hinting, which the game's rasteriser does not use, goes.
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ASSETS="${1:-$HERE/../../assets}"
PY=/usr/bin/python3
if ! "$PY" -c "import fontTools" 2>/dev/null; then
  echo "subset-fonts: needs Debian's python3-fonttools (apt-get install python3-fonttools)" >&2
  exit 1
fi
OUT="$ASSETS/web/fonts"
mkdir -p "$OUT"
LATIN="U+0020-007E,U+00A0-017F,U+2010-2027,U+2030-203A,U+20AC,U+2122,U+2190-2193,U+2212,U+00D7"
for font in Inter-Regular Inter-SemiBold; do
  "$PY" -m fontTools.subset "$ASSETS/fonts/$font.otf" --unicodes="$LATIN" \
    --layout-features='kern,liga,calt,tnum' --no-hinting --desubroutinize \
    --output-file="$OUT/$font.otf"
done
ICONS="$("$PY" -c "import json,sys; print(','.join('U+%X' % v for v in json.load(open(sys.argv[1])).values()))" \
  "$ASSETS/fonts/icons.json")"
"$PY" -m fontTools.subset "$ASSETS/fonts/MaterialIcons-Regular.ttf" --unicodes="$ICONS" \
  --no-hinting --output-file="$OUT/MaterialIcons-Regular.ttf"
echo "wrote $OUT/Inter-Regular.otf, Inter-SemiBold.otf and MaterialIcons-Regular.ttf"
