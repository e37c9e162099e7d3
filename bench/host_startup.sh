#!/usr/bin/env bash
# Host start-up times, measured with hyperfine:
#  - process start until the window is shown (the test library closes the
#    window on its first frame, so the run ends right after it is shown);
#  - process start until exit 1 when "data/app.so" is missing;
#  - the real product on a fresh profile, from process start to its first
#    frame (the host reports it when QUILLORY_REPORT_FIRST_FRAME is set),
#    which shows the loading page.
# Targets: under 300 ms and under 200 ms; the first frame has no target of
# its own: the introduction painted (under 400 ms) and the restored chapter
# (under 800 ms) are timed by bench_host_start_to_chapter_bench.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUILLORY_BUILD_DIR:-$root/build}"

cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target Quillory quillory_fake_app >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/shown/data" "$work/missing/data"
cp "$build/Quillory" "$work/shown/Quillory"
cp "$build/Quillory" "$work/missing/Quillory"
cp "$build/tests/libquillory_fake_app.so" "$work/shown/data/app.so"

export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
export QUILLORY_FAKE_APP_MODE=close_on_frame
hyperfine --warmup 3 --runs 30 -N \
  --command-name "start to window shown" "$work/shown/Quillory" \
  --command-name "start to exit 1, library missing" -i "$work/missing/Quillory"

# The real product on a fresh profile: process start until the application's
# first frame, as the host reports it. Each run gets its own empty home and
# ends with SIGTERM, the orderly close.
cmake --build "$build" --target app >/dev/null
times=()
for run in $(seq 1 10); do
  home="$work/home-$run"
  mkdir -p "$home"
  log="$work/first-frame-$run.txt"
  HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$home/.cache" DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" QUILLORY_REPORT_FIRST_FRAME=1 \
    "$build/Quillory" 2>"$log" &
  pid=$!
  for _ in $(seq 1 200); do
    grep -q "first frame after" "$log" && break
    sleep 0.05
  done
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" || true
  times+=("$(sed -n 's/.*first frame after \([0-9]*\) ms.*/\1/p' "$log")")
done
printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "start to first frame, fresh profile: median %d ms (min %d, max %d, %d runs)\n", a[int((NR+1)/2)], a[1], a[NR], NR}'
