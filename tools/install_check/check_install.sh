#!/usr/bin/env bash
# Installs a build into a temporary prefix the way a packager would, checks
# the menu entry (and that it opens quillory:// links), the AppStream description and the icons, then starts the
# installed product offscreen until its first frame and stops it with
# SIGTERM, which must end it with exit code 0. The product runs in a home of
# its own and must write nothing into the prefix.
# Usage: check_install.sh <build folder>
set -euo pipefail
build="$1"
id="app.quillory.Quillory"

work="$(mktemp -d)"
pid=""
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
prefix="$work/prefix"

cmake --install "$build" --prefix "$prefix" >"$work/install.log"

desktop-file-validate "$prefix/share/applications/$id.desktop"
# The menu entry opens quillory:// links: the desktop's own query names it.
update-desktop-database "$prefix/share/applications"
handler="$(XDG_DATA_HOME="$work/no-user-data" XDG_DATA_DIRS="$prefix/share" XDG_CONFIG_HOME="$work/no-config" \
  XDG_CURRENT_DESKTOP=X-Generic xdg-mime query default x-scheme-handler/quillory)"
[ "$handler" = "$id.desktop" ] || { echo "quillory:// links open with '$handler', not $id.desktop"; exit 1; }
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" ||
  { cat "$work/appstream.log"; exit 1; }
for size in 48x48 128x128 256x256; do
  test -s "$prefix/share/icons/hicolor/$size/apps/$id.png" || { echo "missing $size icon"; exit 1; }
done
test -s "$prefix/share/icons/hicolor/scalable/apps/$id.svg" || { echo "missing scalable icon"; exit 1; }
test -x "$prefix/bin/quillory" || { echo "missing bin/quillory"; exit 1; }

home="$work/home"
mkdir -p "$home"
touch "$work/started"
log="$work/stderr.log"
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
  XDG_CACHE_HOME="$home/.cache" XDG_STATE_HOME="$home/.local/state" \
  DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" \
  QT_QPA_PLATFORM=offscreen QUILLORY_REPORT_FIRST_FRAME=1 \
  "$prefix/bin/quillory" 2>"$log" &
pid=$!
for _ in $(seq 1 1200); do
  grep -q "first frame after" "$log" && break
  kill -0 "$pid" 2>/dev/null || { echo "the installed product ended before its first frame:"; cat "$log"; exit 1; }
  sleep 0.05
done
grep -q "first frame after" "$log" || { echo "no first frame within 60 s:"; cat "$log"; exit 1; }

kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || { echo "exit code $status after SIGTERM:"; cat "$log"; exit 1; }

written="$(find "$prefix" -newer "$work/started" -print)"
[ -z "$written" ] || { echo "the product wrote into its install prefix:"; echo "$written"; exit 1; }
echo "installed, validated, started and stopped"
