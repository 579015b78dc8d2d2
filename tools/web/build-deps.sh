#!/usr/bin/env bash
# Builds the browser build's libraries (SDL2, SDL2_mixer with its bundled
# single-file decoders, pugixml) for WebAssembly from Debian's source
# packages, with Debian's emscripten, into one folder the build keeps:
#   tools/web/build-deps.sh PREFIX [--threads] [--fresh-sdl-checks]
# PREFIX gets include/, lib/, lib/cmake/ and the header-only libraries the
# game uses (nlohmann/json, stb) copied from their Debian packages. A stamp in
# PREFIX records what was built; a second run with the same inputs does nothing.
# SDL2's configure answers come from tools/web/sdl2-checks.cmake (its few
# hundred link checks take minutes); --fresh-sdl-checks runs them again and
# rewrites that file.
# --threads builds the variant for the threaded page (-pthread everywhere,
# SDL2 with its threads): WebAssembly objects built without -pthread cannot
# be linked into a program with shared memory, so it goes to a PREFIX of its
# own (build-web-threads-deps); the single-threaded libraries stay as they are.
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
PREFIX="${1:?usage: build-deps.sh PREFIX [--threads] [--fresh-sdl-checks]}"
shift
FRESH_CHECKS=0
THREADS=0
for arg in "$@"; do
  case "$arg" in
    --fresh-sdl-checks) FRESH_CHECKS=1 ;;
    --threads) THREADS=1 ;;
    *) echo "build-deps: unknown option $arg" >&2; exit 2 ;;
  esac
done
mkdir -p "$PREFIX"
PREFIX="$(cd "$PREFIX" && pwd)"
JOBS="$(nproc 2>/dev/null || echo 2)"
[ "$JOBS" -gt 15 ] && JOBS=15
CHECKS="$HERE/sdl2-checks.cmake"
# The threaded SDL2 runs a few checks more (its pthread support); their
# answers are kept apart, so the single-threaded answers stay as they are.
THREAD_CHECKS="$HERE/sdl2-checks-threads.cmake"
export NODE_PATH=/usr/share/nodejs

if [ "$THREADS" -eq 1 ]; then
  STAMP_TEXT="$(cat "${BASH_SOURCE[0]}" "$CHECKS" "$THREAD_CHECKS" 2>/dev/null | sha256sum | cut -c1-16) $(emcc --version | sed -n 1p) threads"
else
  STAMP_TEXT="$(cat "${BASH_SOURCE[0]}" "$CHECKS" | sha256sum | cut -c1-16) $(emcc --version | sed -n 1p)"
fi
if [ "$FRESH_CHECKS" -eq 0 ] && [ -f "$PREFIX/.stamp" ] && [ "$(cat "$PREFIX/.stamp")" = "$STAMP_TEXT" ]; then
  exit 0
fi
rm -rf "$PREFIX"
mkdir -p "$PREFIX"
WORK="$PREFIX/.work"
mkdir -p "$WORK"

# Debian's source packages need a deb-src entry; add one for the suites the
# machine already uses.
if ! apt-get source --download-only --print-uris libsdl2 >/dev/null 2>&1; then
  echo "build-deps: adding a deb-src entry for Debian's source packages"
  cat >/etc/apt/sources.list.d/snapfit-deb-src.sources <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  DEBIAN_FRONTEND=noninteractive apt-get update -q >/dev/null
fi
(cd "$WORK" && apt-get source --download-only -q libsdl2 libsdl2-mixer pugixml >/dev/null 2>&1) || {
  echo "build-deps: apt-get source libsdl2 libsdl2-mixer pugixml failed" >&2
  exit 1
}
# The upstream tarballs are enough: the Debian patches are for the Linux builds.
for tarball in "$WORK"/*.orig.tar.*; do tar -xf "$tarball" -C "$WORK"; done
src_of() { find "$WORK" -maxdepth 1 -type d -name "$1" | head -1; }
SDL_SRC="$(src_of 'SDL2-2*')"
MIXER_SRC="$(src_of 'SDL2_mixer-*')"
PUGI_SRC="$(src_of 'pugixml-*')"

# Release builds at -Oz, as the game's own code: every byte of the libraries
# is on a phone's network before the first frame, and nothing in them is hot
# enough to need -O3's unrolling and inlining.
common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX"
  -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX"
  "-DCMAKE_C_FLAGS_RELEASE=-Oz -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELEASE=-Oz -DNDEBUG")
cflags=""
if [ "$THREADS" -eq 1 ]; then
  cflags="-pthread"
  common+=(-DCMAKE_C_FLAGS=-pthread -DCMAKE_CXX_FLAGS=-pthread -DCMAKE_EXE_LINKER_FLAGS=-pthread)
fi

# SDL2: static; no threads for the default single-threaded page, its
# pthread backend for the threaded one (emscripten's SDL leaves it off unless asked).
sdl_threads=OFF
[ "$THREADS" -eq 1 ] && sdl_threads=ON
# Only what the game asks of SDL on the web: video (the window, events and
# the GL context), audio, timers. The subsystems it never opens go (joystick
# and game controller with their mapping table, haptic, HIDAPI, sensor,
# power, locale, misc, SDL_Renderer: our renderer is our own GL code), and
# SDL_LEAN_AND_MEAN drops the software blitters and RLE (the game blits no
# SDL surface; the one generic blitter stays for SDL's own needs). SDL's own
# iconv (the UTF and Latin-1 forms it needs) replaces the C library's, whose
# tables of East Asian character sets are 120 KB.
sdl_args=("${common[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=$sdl_threads
  -DSDL_PTHREADS=$sdl_threads -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF
  -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_RENDER=OFF -DSDL_SYSTEM_ICONV=OFF
  "-DCMAKE_C_FLAGS=$cflags -DSDL_LEAN_AND_MEAN=1")
SDL_VERSION="$(basename "$SDL_SRC" | sed 's/^SDL2-//')"
if [ "$FRESH_CHECKS" -eq 0 ] && grep -q "SDL2 $SDL_VERSION " "$CHECKS"; then
  cp "$CHECKS" "$WORK/sdl2-checks.cmake"
  # Without the threads' answers (or with another version's) those few checks run.
  if [ "$THREADS" -eq 1 ] && [ -f "$THREAD_CHECKS" ] && grep -q "SDL2 $SDL_VERSION " "$THREAD_CHECKS"; then
    cat "$THREAD_CHECKS" >>"$WORK/sdl2-checks.cmake"
  fi
  sdl_args=(-C "$WORK/sdl2-checks.cmake" "${sdl_args[@]}")
else
  echo "build-deps: running SDL2's configure checks (a few minutes)"
fi
emcmake cmake -S "$SDL_SRC" -B "$WORK/sdl2" "${sdl_args[@]}" >"$WORK/sdl2.log" 2>&1 ||
  { cat "$WORK/sdl2.log" >&2; exit 1; }
answers() {
  grep -E "^(HAVE_[A-Za-z0-9_]*|LIBC_IS_GLIBC|STDC_HEADERS):INTERNAL=" "$WORK/sdl2/CMakeCache.txt" |
    sed -E 's/^([^:]*):INTERNAL=(.*)$/set(\1 "\2" CACHE INTERNAL "")/'
}
if [ "$FRESH_CHECKS" -eq 1 ] && [ "$THREADS" -eq 1 ]; then
  # The threaded build's answers that the single-threaded file does not hold.
  {
    echo "# Answers of SDL2 $SDL_VERSION 's configure checks that only the threaded build runs"
    echo "# (tools/web/build-deps.sh --threads adds them to sdl2-checks.cmake); made with"
    echo "# --threads --fresh-sdl-checks."
    answers | grep -vxF -f "$CHECKS"
  } >"$THREAD_CHECKS"
  echo "build-deps: wrote $THREAD_CHECKS"
elif [ "$FRESH_CHECKS" -eq 1 ]; then
  {
    echo "# Answers of SDL2 $SDL_VERSION 's configure checks for $(emcc --version | sed -n 1p | sed 's/ (.*//; s/^emcc //')."
    echo "# tools/web/build-deps.sh passes them to cmake -C so the checks (a few hundred"
    echo "# compile-and-link runs, about 4 minutes) do not run again; it made this file"
    echo "# with --fresh-sdl-checks (run that after an SDL2 or emscripten upgrade)."
    answers
  } >"$CHECKS"
  echo "build-deps: wrote $CHECKS"
fi
cmake --build "$WORK/sdl2" -j "$JOBS" >>"$WORK/sdl2.log" 2>&1 || { tail -30 "$WORK/sdl2.log" >&2; exit 1; }
cmake --install "$WORK/sdl2" >>"$WORK/sdl2.log" 2>&1

# SDL2_mixer: OGG through stb_vorbis, MP3 through dr_mp3, WAV built in (the
# game's music and click are OGG and WAV); nothing loaded at run time, no
# external decoder library. FLAC, MOD, MIDI and Opus, which no asset uses, stay out.
emcmake cmake -S "$MIXER_SRC" -B "$WORK/mixer" "${common[@]}" -DBUILD_SHARED_LIBS=OFF \
  -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON >"$WORK/mixer.log" 2>&1 ||
  { cat "$WORK/mixer.log" >&2; exit 1; }
cmake --build "$WORK/mixer" -j "$JOBS" >>"$WORK/mixer.log" 2>&1 || { tail -30 "$WORK/mixer.log" >&2; exit 1; }
cmake --install "$WORK/mixer" >>"$WORK/mixer.log" 2>&1

# pugixml: its own CMake build, static.
emcmake cmake -S "$PUGI_SRC" -B "$WORK/pugixml" "${common[@]}" -DBUILD_SHARED_LIBS=OFF \
  -DPUGIXML_BUILD_TESTS=OFF >"$WORK/pugixml.log" 2>&1 || { cat "$WORK/pugixml.log" >&2; exit 1; }
cmake --build "$WORK/pugixml" -j "$JOBS" >>"$WORK/pugixml.log" 2>&1 || { tail -30 "$WORK/pugixml.log" >&2; exit 1; }
cmake --install "$WORK/pugixml" >>"$WORK/pugixml.log" 2>&1

# Header-only libraries from their Debian packages (the same as the desktop build's).
mkdir -p "$PREFIX/include" "$PREFIX/share/cmake"
cp -r /usr/include/nlohmann "$PREFIX/include/"
cp -r /usr/share/cmake/nlohmann_json "$PREFIX/share/cmake/"
cp -r /usr/include/stb "$PREFIX/include/"

rm -rf "$WORK"
echo "$STAMP_TEXT" >"$PREFIX/.stamp"
echo "build-deps: SDL2, SDL2_mixer and pugixml for WebAssembly are in $PREFIX"
