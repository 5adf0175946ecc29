#!/usr/bin/env bash
# package_metadata.sh VELMORA_EXECUTABLE VELMORA_RACE_EXECUTABLE SOURCE_DIR [VELMORA_HOST_EXECUTABLE]
#
# What a distribution's tools check before they take the game, without building a package:
#   - the AppStream metainfo the build made validates (appstreamcli, offline);
#   - the menu entry validates (desktop-file-validate);
#   - both manual pages format without a warning, and each names every option its program's
#     --help names;
#   - the changelog's newest entry is the version the game says it is.
set -euo pipefail

exe=${1:?usage: package_metadata.sh VELMORA VELMORA_RACE SOURCE_DIR}
race_exe=${2:?usage: package_metadata.sh VELMORA VELMORA_RACE SOURCE_DIR}
source_dir=${3:?usage: package_metadata.sh VELMORA VELMORA_RACE SOURCE_DIR}
build_dir=$(cd "$(dirname "$exe")" && pwd)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for tool in appstreamcli desktop-file-validate man dpkg-parsechangelog; do
  command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is missing (scripts/install_deps.sh installs it)"; exit 1; }
done

# --no-net: the screenshots and home page are not fetched; the test talks to nobody.
appstreamcli validate --no-net "$build_dir/io.github.velmora.Velmora.metainfo.xml" ||
  fail "the AppStream metainfo does not validate"
desktop-file-validate "$source_dir/packaging/velmora.desktop" || fail "the menu entry does not validate"

check_page() {  # check_page PAGE PROGRAM
  local page=$1 program=$2 warnings option
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null) || fail "$page does not format"
  [ -z "$warnings" ] || fail "$page formats with warnings: $warnings"
  # The page's source writes a dash as \-.
  for option in $("$program" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -qF -- "${option//-/\\-}" "$page" || fail "$page does not describe $option"
  done
}
check_page "$source_dir/packaging/man/velmora.6" "$exe"
check_page "$source_dir/packaging/man/velmora-race.6" "$race_exe"
# The dedicated host's page, when its program is given as a fourth argument.
host_exe=${4:-}
[ -z "$host_exe" ] || check_page "$source_dir/packaging/man/velmora-host.6" "$host_exe"

game_version=$("$exe" --version | sed -n 's/^velmora //p')
changelog_version=$(dpkg-parsechangelog -l "$source_dir/packaging/changelog" -S Version)
[ "$changelog_version" = "$game_version" ] ||
  fail "the changelog's newest entry is $changelog_version, the game is $game_version: add an entry for it"

[ "$failures" -eq 0 ] || exit 1
echo "PASS: metainfo, menu entry, manual pages and changelog"
