#!/usr/bin/env bash
# Builds libpng for the 32-bit Windows build: Debian's libpng1.6 source
# package (apt-get source), cross-compiled by mingw-w64 against the static
# zlib of libz-mingw-w64-dev, as a static library only, so the plug-in links
# it in and still imports nothing but Windows' own DLLs.
#
# usage: scripts/lib/libpng-mingw.sh DIR
#   Installs into DIR/install (include/, lib/libpng16.a), where the toolchain
#   file looks for it. A second run finds DIR/install/lib/libpng16.a and
#   does nothing.
#
# apt-get source needs a deb-src entry for the system's own suite: one is
# added under /etc/apt/sources.list.d/ when apt knows no source for
# libpng1.6.
set -euo pipefail
racine=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=paquets.sh
. "$racine/scripts/lib/paquets.sh"

[ $# -eq 1 ] || { echo "usage: $0 DIR" >&2; exit 2; }
mkdir -p "$1"
dossier=$(cd "$1" && pwd)
installation="$dossier/install"
if [ -f "$installation/lib/libpng16.a" ] && [ -f "$installation/include/png.h" ]; then
  echo "libpng for mingw: $installation (already built)"
  exit 0
fi

assurer_paquets dpkg-dev cmake make g++-mingw-w64-i686-posix binutils-mingw-w64-i686 libz-mingw-w64-dev

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if ! apt-cache showsrc libpng1.6 2>/dev/null | grep -q '^Package: libpng1.6'; then
  # shellcheck disable=SC1091
  suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ -n "$suite" ] || { echo "libpng-mingw: no VERSION_CODENAME in /etc/os-release" >&2; exit 1; }
  entree=/etc/apt/sources.list.d/tarvo-sources.sources
  echo "Adding the Debian source entry $entree ($suite)" >&2
  printf '%s\n' "Types: deb-src" "URIs: http://deb.debian.org/debian" \
    "Suites: $suite $suite-updates" "Components: main" \
    "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" | $sudo tee "$entree" >/dev/null
  $sudo apt-get update -qq
fi

sources="$dossier/source"
rm -rf "$sources" "$dossier/build"
mkdir -p "$sources"
(cd "$sources" && apt-get source -qq --download-only libpng1.6 >/dev/null 2>&1 &&
  dpkg-source --no-check -x ./libpng1.6_*.dsc libpng >/dev/null)
[ -f "$sources/libpng/CMakeLists.txt" ] || { echo "libpng-mingw: no CMakeLists.txt in the source package" >&2; exit 1; }

# Only the library: no shared one, no tests or tools to run on the build
# machine. zlib is the static one (the import library would make the DLL
# need zlib1.dll).
cmake -S "$sources/libpng" -B "$dossier/build" \
  -DCMAKE_TOOLCHAIN_FILE="$racine/cmake/mingw-w64-i686.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$installation" \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_FRAMEWORK=OFF \
  -DSKIP_INSTALL_EXECUTABLES=ON -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON \
  -DZLIB_INCLUDE_DIR=/usr/i686-w64-mingw32/include -DZLIB_LIBRARY=/usr/i686-w64-mingw32/lib/libz.a \
  -DCMAKE_POSITION_INDEPENDENT_CODE=OFF >/dev/null
cmake --build "$dossier/build" -j"$(nproc)" >/dev/null
cmake --install "$dossier/build" >/dev/null
[ -f "$installation/lib/libpng16.a" ] || { echo "libpng-mingw: no libpng16.a after the build" >&2; exit 1; }
echo "libpng for mingw: $installation"
