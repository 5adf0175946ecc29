#!/usr/bin/env bash
# check_deb_install.sh [--keep] [--older REV] [BUILD_DIR]
#
# Shows that the Debian package installs with apt on a clean Debian 12 and that the game starts
# from its menu entry there:
#   - builds the game in BUILD_DIR (default build/release, configured as Release if it is not
#     yet) and packages it with `cpack -G DEB`;
#   - makes a minimal bookworm root with mmdebstrap from the Debian mirror this machine's apt
#     uses, and runs `apt-get install -y ./velmora_*.deb` in it with nothing installed before;
#   - starts the menu entry's Exec= line in that root as an ordinary user (HOME in the root,
#     no XDG_CONFIG_HOME) on a private Xvfb server of this machine, whose socket folder is
#     bound into the root; a screenshot after the first frames, then the game quits by itself;
#   - checks its exit status, that the screenshot is the start screen, that settings.ini went
#     to ~/.config/velmora/ and that nothing under /usr changed;
#   - then the upgrade a player's apt makes: the package is purged, an older build's package is
#     installed (REV, built from git; by default the last revision before the package took the
#     game's whole four-part version), the new one is installed over it with apt, and the new
#     version must be what dpkg holds and what the installed game says, the old files must be
#     gone, and the upgraded game must list its courses.
# Needs root (chroot, mount), the network to the Debian mirror and a few minutes. The root
# lives under /tmp and is removed at the end; --keep leaves it there for a look.
#
# Every mount lives in a mount namespace of this script's own, so none outlives it even if it
# is killed; the root is only removed once nothing is mounted under it.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
shot_copy=/tmp/deb_install_shot.png
user=racer
run_limit=120  # s: the game itself quits after 3
# What /etc/profile gives an ordinary user on Debian, where games live in /usr/games.
user_path=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games

[ "$(id -u)" -eq 0 ] || { echo "FAIL: run as root (chroot and mount need it)"; exit 1; }
if [ -z "${VELMORA_DEB_CHECK_NS:-}" ]; then
  VELMORA_DEB_CHECK_NS=1 exec unshare --mount --propagation private "$0" "$@"
fi

keep=0
older_rev=""
while [ $# -gt 0 ]; do
  case $1 in
    --keep) keep=1; shift ;;
    --older) older_rev=${2:?--older needs a git revision}; shift 2 ;;
    *) break ;;
  esac
done
if [ -z "$older_rev" ]; then
  # The newest build packaged before cmake/packaging.cmake came: its package version was the
  # game's first three numbers, as every player's installed copy of that time has.
  first=$(git -C "$source_dir" log --diff-filter=A --format=%H -- cmake/packaging.cmake | tail -n 1)
  [ -n "$first" ] && older_rev=$first^
fi
build_dir=$(realpath -m "${1:-$source_dir/build/release}")

started=$SECONDS
failures=0
pass() { echo "PASS: $*"; }
failed() { echo "FAIL: $*"; failures=$((failures + 1)); }
die() { echo "FAIL: $*"; exit 1; }

tmp=$(mktemp -d /tmp/velmora-deb-check.XXXXXX)
root=$tmp/root
xvfb_pid=""

mounted_under() { findmnt -rn -o TARGET | grep -c "^$1\(/\|$\)" || true; }

cleanup() {
  local status=$?
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  # Deepest first; -R takes whatever was bound below each one.
  for target in tmp/.X11-unix dev proc; do
    if mountpoint -q "$root/$target" 2>/dev/null; then umount -R "$root/$target" || umount -lR "$root/$target" || true; fi
  done
  if [ "$(mounted_under "$root")" -ne 0 ]; then
    echo "FAIL: something is still mounted under $root; left in place:"
    findmnt -rn -o TARGET | grep "^$root" || true
  elif [ "$keep" -eq 1 ]; then
    echo "kept: $tmp"
  else
    rm -rf "$tmp"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'echo "FAIL: interrupted"; exit 130' INT TERM

step() { echo "--- $* ($((SECONDS - started)) s)"; }

# --- the package ----------------------------------------------------------------------------
step "building the game and its package in $build_dir"
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >"$tmp/configure.log" 2>&1 ||
    { cat "$tmp/configure.log"; die "configuring $build_dir failed"; }
fi
cmake --build "$build_dir" -j 6 --target velmora velmora-race >"$tmp/build.log" 2>&1 || { tail -n 40 "$tmp/build.log"; die "building the programs failed"; }
(cd "$build_dir" && cpack -G DEB -B "$tmp/package") >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; die "cpack -G DEB failed"; }
deb=$(find "$tmp/package" -maxdepth 1 -name 'velmora_*.deb' | head -n 1)
[ -n "$deb" ] || die "cpack made no velmora_*.deb"
deb_name=$(basename "$deb")
echo "$deb_name: $(dpkg-deb -f "$deb" Depends)"
new_version=$(dpkg-deb -f "$deb" Version)

step "building the package of the older build $older_rev"
[ -n "$older_rev" ] || die "no older revision to upgrade from (give one with --older REV)"
older_src=$tmp/older-src
mkdir -p "$older_src"
git -C "$source_dir" archive "$older_rev" | tar -x -C "$older_src" || die "cannot take $older_rev out of git"
cmake -S "$older_src" -B "$tmp/older-build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF \
  -DVELMORA_BENCH=OFF -DVELMORA_TOOLS=OFF >"$tmp/older-configure.log" 2>&1 ||
  { tail -n 40 "$tmp/older-configure.log"; die "configuring $older_rev failed"; }
cmake --build "$tmp/older-build" -j 6 --target velmora >"$tmp/older-build.log" 2>&1 ||
  { tail -n 40 "$tmp/older-build.log"; die "building $older_rev failed"; }
(cd "$tmp/older-build" && cpack -G DEB -B "$tmp/older-package") >"$tmp/older-cpack.log" 2>&1 ||
  { cat "$tmp/older-cpack.log"; die "cpack -G DEB of $older_rev failed"; }
older_deb=$(find "$tmp/older-package" -maxdepth 1 -name 'velmora_*.deb' | head -n 1)
[ -n "$older_deb" ] || die "cpack made no velmora_*.deb of $older_rev"
older_version=$(dpkg-deb -f "$older_deb" Version)
echo "$(basename "$older_deb"): the build of $older_rev"
dpkg --compare-versions "$older_version" lt "$new_version" ||
  die "the older package's version $older_version is not below $new_version: apt would not upgrade"

# --- a clean Debian 12 ----------------------------------------------------------------------
command -v mmdebstrap >/dev/null 2>&1 || { step "installing mmdebstrap"; apt-get install -y mmdebstrap >"$tmp/mmdebstrap-install.log" 2>&1 || { cat "$tmp/mmdebstrap-install.log"; die "cannot install mmdebstrap"; }; }
# The Debian repositories this machine's apt already uses (its mirror, with updates and security).
# shellcheck disable=SC2016 # apt fills in the $(...) fields itself
mapfile -t sources < <(apt-get indextargets --format '$(TARGET_OF) $(REPO_URI) $(RELEASE) $(COMPONENT)' |
  awk '$1 == "deb" && $3 ~ /^bookworm(-updates|-security)?$/ && $4 == "main" { print "deb " $2 " " $3 " main" }' | sort -u)
[ ${#sources[@]} -gt 0 ] || sources=("deb http://deb.debian.org/debian bookworm main")
step "making a minimal bookworm root with mmdebstrap"
printf '    %s\n' "${sources[@]}"
mmdebstrap --mode=root --variant=minbase bookworm "$root" "${sources[@]}" >"$tmp/mmdebstrap.log" 2>&1 ||
  { tail -n 40 "$tmp/mmdebstrap.log"; die "mmdebstrap failed"; }
base_packages=$(chroot "$root" dpkg-query -W -f '.\n' | wc -l)

mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
mount --make-rslave "$root/dev"

# --- apt-get install ------------------------------------------------------------------------
step "apt-get install -y /root/$deb_name"
cp "$deb" "$root/root/"
if chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get update >"$tmp/apt.log" 2>&1 &&
   chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y "/root/$deb_name" >>"$tmp/apt.log" 2>&1; then
  pass "apt-get install of $deb_name on a clean bookworm root"
else
  tail -n 40 "$tmp/apt.log"
  die "apt-get install of $deb_name on a clean bookworm root"
fi
installed_packages=$(chroot "$root" dpkg-query -W -f '.\n' | wc -l)
pulled_in=$((installed_packages - base_packages))

# --- the menu entry -------------------------------------------------------------------------
desktop=$root/usr/share/applications/velmora.desktop
[ -f "$desktop" ] || die "the package has no /usr/share/applications/velmora.desktop"
# A launcher passes no files, so the field codes (%f, %U, ...) go.
exec_line=$(sed -n 's/^Exec=//p' "$desktop" | head -n 1 | sed 's/ *%[fFuUdDnNickvm]//g')
[ -n "$exec_line" ] || die "the menu entry has no Exec= line"

chroot "$root" useradd --create-home --shell /bin/bash "$user"
home=/home/$user
cat >"$root$home/start.txt" <<EOF
2.0 screenshot $home/start.png
EOF
chroot "$root" chown "$user:$user" "$home/start.txt"

# shellcheck source=../tests/e2e/private_xvfb.sh
source "$source_dir/tests/e2e/private_xvfb.sh"
start_private_xvfb "$tmp" || die "Xvfb did not start"
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"

find "$root/usr" -printf '%p %s %T@ %m\n' | sort >"$tmp/usr-before.txt"
step "running '$exec_line' as $user on $display"
status=0
# The Exec= line is a command line: sh reads it as a launcher would, from the user's home.
timeout "$run_limit" chroot --userspec="$user:$user" "$root" \
  env -i HOME="$home" USER="$user" LOGNAME="$user" SHELL=/bin/bash PATH="$user_path" \
  DISPLAY="$display" LIBGL_ALWAYS_SOFTWARE=1 \
  VELMORA_ERRORS_TO_STDERR=1 VELMORA_INPUT_SCRIPT="$home/start.txt" VELMORA_EXIT_AFTER_SECONDS=3 \
  sh -c "cd \"\$HOME\" && exec $exec_line" >"$tmp/game.stdout" 2>"$tmp/game.stderr" || status=$?
find "$root/usr" -printf '%p %s %T@ %m\n' | sort >"$tmp/usr-after.txt"

# --- checks ---------------------------------------------------------------------------------
if [ "$status" -eq 0 ]; then pass "the game exited with status 0"; else failed "the game exited with status $status"; fi
if grep -qF "Velmora error:" "$tmp/game.stderr"; then
  failed "the game reported errors:"; grep -F "Velmora error:" "$tmp/game.stderr"
else
  pass "the game reported no error"
fi

shot=$root$home/start.png
if [ -s "$shot" ]; then
  cp "$shot" "$shot_copy"
  if PYTHONDONTWRITEBYTECODE=1 python3 "$source_dir/tests/e2e/start_screen.py" "$shot"; then
    pass "the screenshot shows the start screen ($shot_copy)"
  else
    failed "the screenshot is not the start screen ($shot_copy)"
  fi
else
  failed "the game took no screenshot"
fi

settings=$root$home/.config/velmora/settings.ini
if [ -s "$settings" ] && grep -q '^\[video\]' "$settings" &&
   [ "$(stat -c %u "$settings")" = "$(chroot "$root" id -u "$user")" ]; then
  pass "settings.ini written to ~/.config/velmora/ by $user"
else
  failed "no settings.ini of the game's under ~/.config/velmora/"
fi

if diff "$tmp/usr-before.txt" "$tmp/usr-after.txt" >"$tmp/usr.diff"; then
  pass "nothing under /usr changed"
else
  failed "the game changed files under /usr:"; head -n 20 "$tmp/usr.diff"
fi

# --- the upgrade ----------------------------------------------------------------------------
step "upgrading: $older_version installed, then $new_version over it"
older_name=$(basename "$older_deb")
cp "$older_deb" "$root/root/$older_name.older.deb"
apt_in_root() { chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get "$@" >>"$tmp/upgrade.log" 2>&1; }
# shellcheck disable=SC2016 # dpkg-query fills in ${Version} itself
if apt_in_root purge -y velmora && apt_in_root install -y "/root/$older_name.older.deb" &&
   [ "$(chroot "$root" dpkg-query -W -f '${Version}' velmora)" = "$older_version" ] &&
   apt_in_root install -y "/root/$deb_name"; then
  pass "apt-get installed $new_version over $older_version"
else
  tail -n 40 "$tmp/upgrade.log"; failed "the upgrade from $older_version to $new_version"
fi
# shellcheck disable=SC2016 # as above
held=$(chroot "$root" dpkg-query -W -f '${Version}' velmora 2>/dev/null || true)
if [ "$held" = "$new_version" ]; then pass "dpkg holds velmora $held"; else failed "dpkg holds velmora '$held', not $new_version"; fi
# Whatever the older package had that the new one does not is gone with it.
stale=""
while IFS= read -r path; do
  [ -f "$root$path" ] && ! dpkg-deb -c "$deb" | awk '{ print substr($6, 2) }' | grep -qxF "$path" && stale+=" $path"
done < <(dpkg-deb -c "$older_deb" | awk '$1 !~ /^d/ { print substr($6, 2) }')
if [ -z "$stale" ]; then pass "none of the older package's files outlived the upgrade"; else failed "left from the older package:$stale"; fi
said=$(chroot --userspec="$user:$user" "$root" env -i HOME="$home" PATH="$user_path" \
  velmora --version 2>&1 || true)
if [ "$said" = "velmora $new_version" ]; then pass "the upgraded game says '$said'"; else failed "the upgraded game says '$said'"; fi
if chroot --userspec="$user:$user" "$root" env -i HOME="$home" PATH="$user_path" \
    velmora --courses >"$tmp/courses.txt" 2>&1 && grep -q "map1.dat.*ok$" "$tmp/courses.txt"; then
  pass "the upgraded game lists its courses"
else
  failed "the upgraded game does not list its courses:"; head -n 5 "$tmp/courses.txt"
fi

if [ "$failures" -ne 0 ]; then
  echo "--- game stderr:"; { grep -v '^ALSA lib\|^AL lib' "$tmp/game.stderr" || true; } | tail -n 40
  echo "--- game stdout:"; tail -n 40 "$tmp/game.stdout"
fi

# --- summary --------------------------------------------------------------------------------
echo "package:    $deb_name, $(numfmt --to=iec --suffix=B "$(stat -c %s "$deb")"), installed size $(dpkg-deb -f "$deb" Installed-Size) KiB"
echo "apt:        installed $pulled_in packages on a minbase root of $base_packages: velmora and $((pulled_in - 1)) it pulled in"
echo "upgrade:    $older_version ($older_rev) -> $new_version"
echo "time:       $((SECONDS - started)) s"
if [ "$failures" -eq 0 ]; then echo "PASS: the package installs with apt on a clean Debian 12, its game starts, and it upgrades an older build"; else echo "FAIL: $failures check(s) failed"; fi
[ "$failures" -eq 0 ]
