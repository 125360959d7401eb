#!/usr/bin/env bash
# The installed game needs no file of the source or build tree. Installed by `cmake --install` into
# a temporary prefix, and unpacked from its Debian package into a temporary root, each copy passes
# the desktop-entry and metainfo validators, has its icons, runs a headless second and, started as
# its desktop entry says, opens its window on an X server of this test's own; the two trees are
# hidden (an empty folder mounted over each) while it runs.
#   install_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src="$1" bin="$2"
work="$(mktemp -d)"
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

if ! unshare --mount --map-root-user true 2>/dev/null; then
  echo "SKIP: no mount namespace here to hide the source tree in"
  exit 77
fi

# Runs a command from an empty folder with both trees out of sight and a home of its own.
hidden() {
  mkdir -p "$work/home" "$work/cwd"
  HOME="$work/home" XDG_CONFIG_HOME="" XDG_DATA_HOME="" XDG_STATE_HOME="" XDG_CACHE_HOME="" \
    unshare --mount --map-root-user sh -c '
      src="$1" bin="$2" cwd="$3"; shift 3
      mount -t tmpfs none "$src"
      [ -d "$bin" ] && mount -t tmpfs none "$bin"
      cd "$cwd" && exec "$@"' hidden "$src" "$bin" "$work/cwd" "$@"
}

cmake --install "$bin" --prefix "$work/prefix" --strip >/dev/null
cpack -G DEB -B "$work/deb" --config "$bin/CPackConfig.cmake" >/dev/null
debs=("$work"/deb/*.deb)
[ -f "${debs[0]}" ] || fail "cpack made no package"
dpkg-deb -x "${debs[0]}" "$work/root"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || fail "Xvfb did not start"
display=":$(tr -d '\n' <"$work/display")"

for tree in "$work/prefix" "$work/root/usr"; do
  desktop=("$tree"/share/applications/*.desktop)
  desktop-file-validate "${desktop[0]}" || fail "desktop entry of $tree"
  appstreamcli validate --no-net "$tree"/share/metainfo/*.metainfo.xml >"$work/appstream.log" ||
    fail "metainfo of $tree: $(cat "$work/appstream.log")"
  id="$(basename "${desktop[0]}" .desktop)"
  for icon in 16x16 32x32 48x48 64x64 128x128 256x256 512x512; do
    [ -f "$tree/share/icons/hicolor/$icon/apps/$id.png" ] || fail "no $icon icon in $tree"
  done
  [ -f "$tree/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon in $tree"
  [ -f "$tree/share/doc/lomirka/copyright" ] || fail "no copyright file in $tree"
  [ -f "$tree/share/doc/lomirka/changelog.gz" ] || fail "no changelog in $tree"
  zcat "$tree/share/man/man6/lomirka.6.gz" | grep -q '^\\fB\\-\\-headless' || fail "no manual page in $tree"

  hidden "$tree/games/lomirka" --headless --until 1 >"$work/headless.log" 2>&1 ||
    fail "headless run from $tree: $(tail -3 "$work/headless.log")"
  grep -q "call Splash.WaitASec" "$work/headless.log" || fail "headless run from $tree showed no splash"

  exec_line="$(sed -n 's/^Exec=//p' "${desktop[0]}")"
  (
    unset SDL_VIDEODRIVER
    export PATH="$tree/games:$PATH" DISPLAY="$display"
    # shellcheck disable=SC2086 # the Exec line is split into words, as a desktop would split it
    hidden $exec_line --until 2 --log - >"$work/window.log" 2>&1
  ) || fail "window run from $tree: $(tail -3 "$work/window.log")"
  grep -q "^window [0-9]*x[0-9]*, renderer" "$work/window.log" || fail "no window from $tree"
done
echo "installed and packaged copies run with the source tree hidden"
