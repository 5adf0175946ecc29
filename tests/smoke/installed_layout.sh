#!/usr/bin/env bash
# installed_layout.sh VELMORA_EXECUTABLE SOURCE_DIR
#
# The game as a Linux user gets it:
#   - `cmake --install` into a scratch prefix puts the game and velmora-race in games/, their
#     data in share/velmora/, manual pages, the licence and changelog, a menu entry, an icon
#     and AppStream metainfo there;
#   - the installed game starts from there with its data (a drawn menu over the course, no
#     missing file reported) and keeps settings.ini under $XDG_CONFIG_HOME/velmora/, nothing
#     beside the executable, even though games/ is writable here;
#   - `cpack -G DEB` makes a Debian package holding the same files under /usr, with its
#     library dependencies filled in and the game's own four-part version, that lintian
#     finds no error or warning in; unpacked (dpkg-deb -x) into a scratch root, its game
#     starts too. Installing it with apt on a clean Debian 12 needs root and the network, so
#     scripts/check_deb_install.sh shows that, run by hand.
set -euo pipefail

exe=${1:?usage: installed_layout.sh VELMORA_EXECUTABLE SOURCE_DIR}
source_dir=${2:?usage: installed_layout.sh VELMORA_EXECUTABLE SOURCE_DIR}
build_dir=$(cd "$(dirname "$exe")" && pwd)

# shellcheck source=../e2e/game_harness.sh
source "$source_dir/tests/e2e/game_harness.sh"
harness_start

expect_layout() {  # expect_layout PREFIX
  local prefix=$1 file
  for file in games/velmora games/velmora-race share/man/man6/velmora.6.gz share/man/man6/velmora-race.6.gz \
      share/doc/velmora/copyright share/doc/velmora/changelog.gz share/velmora/map1.dat share/velmora/gui.png share/velmora/sound/car3.wav \
      share/applications/velmora.desktop share/icons/hicolor/128x128/apps/velmora.png \
      share/metainfo/io.github.velmora.Velmora.metainfo.xml; do
    [ -e "$prefix/$file" ] || fail "$prefix: $file is missing"
  done
  [ -x "$prefix/games/velmora" ] || fail "$prefix: games/velmora is not executable"
  [ ! -e "$prefix/bin" ] || fail "$prefix: something was installed in bin/ rather than games/"
  grep -qx "Exec=velmora" "$prefix/share/applications/velmora.desktop" || fail "the menu entry does not start velmora"
  grep -qx "Icon=velmora" "$prefix/share/applications/velmora.desktop" || fail "the menu entry has no icon"
  if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$prefix/share/applications/velmora.desktop" || fail "the menu entry is not valid"
  fi
  python3 -c "import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])" \
    "$prefix/share/metainfo/io.github.velmora.Velmora.metainfo.xml" || fail "the metainfo is not XML"
}

run_installed() {  # run_installed NAME (a folder under $work whose games/ holds the game)
  local name=$1
  mkdir -p "$work/$name-config"
  cat >"$work/$name.txt" <<EOF
2.0 screenshot $work/$name.png
EOF
  harness_run "$name/games" 100 XDG_CONFIG_HOME="$work/$name-config" VELMORA_INPUT_SCRIPT="$work/$name.txt" \
    VELMORA_EXIT_AFTER_SECONDS=3
  [ "$status" -eq 0 ] || fail "$name: the installed game exited with status $status"
  [ -s "$work/$name.png" ] || fail "$name: the installed game drew nothing"
  [ -s "$work/$name-config/velmora/settings.ini" ] || fail "$name: no settings.ini under XDG_CONFIG_HOME"
  grep -q "^\[video\]" "$work/$name-config/velmora/settings.ini" || fail "$name: settings.ini lacks what the game wrote"
  [ ! -e "$work/$name/games/settings.ini" ] || fail "$name: settings.ini was written beside the executable"
  python3 "$source_dir/tests/e2e/start_screen.py" "$work/$name.png" || fail "$name: the menu or the course is missing"
}

# --- cmake --install ------------------------------------------------------------------------
cmake --install "$build_dir" --prefix "$work/prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install failed"; }
expect_layout "$work/prefix"
[ ! -e "$work/prefix/games/data" ] || fail "data was installed beside the executable"
run_installed prefix
echo "prefix: installed layout complete, the game runs from it"

# --- the Debian package ---------------------------------------------------------------------
if ! command -v dpkg-deb >/dev/null 2>&1 || ! command -v dpkg-shlibdeps >/dev/null 2>&1; then
  echo "SKIP: dpkg-dev is not installed (scripts/install_deps.sh installs it)"
  exit 0
fi
(cd "$work" && cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$work/deb" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; fail "cpack -G DEB failed"; }
deb=$(ls "$work"/deb/*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "cpack made no .deb"
dpkg-deb --info "$deb" >"$work/deb-info.txt"
grep -q "Package: velmora" "$work/deb-info.txt" || fail "the package is not called velmora"
# apt tells builds apart by the package version alone: it must be all of the game's.
game_version=$("$exe" --version | sed -n 's/^velmora //p')
package_version=$(dpkg-deb -f "$deb" Version)
[ -n "$game_version" ] && [ "$package_version" = "$game_version" ] ||
  fail "the package's version $package_version is not the game's $game_version"
for dependency in libsdl2 libopenal1 libenet7 libgl1 espeak-ng-data fonts-comic-neue; do
  grep "Depends:" "$work/deb-info.txt" | grep -q "$dependency" || fail "the package does not depend on $dependency"
done
# Errors and warnings fail; lintian's information lines (a build without the release
# tree's hardening flags gets some) do not.
if command -v lintian >/dev/null 2>&1; then
  lintian --fail-on error,warning "$deb" >"$work/lintian.txt" 2>&1 || { cat "$work/lintian.txt"; fail "lintian finds errors or warnings in the package"; }
fi
mkdir "$work/root"
dpkg-deb -x "$deb" "$work/root"
expect_layout "$work/root/usr"
run_installed root/usr
echo "deb: $(basename "$deb") unpacks into /usr and its game runs"
