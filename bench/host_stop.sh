#!/usr/bin/env bash
# The stop of the real product: SIGTERM to process exit, on a fresh profile
# at the bookshelf (no work open), as p50 and p95 over the runs, with the
# product's own "[stop] took" figure from logs/app.log beside it. Each run
# gets its own empty home, waits for the first frame and then one second
# more so start-up has finished. Target for a stop with three works open and
# an unsaved chapter: p95 < 1.5 s, measured by bench_host_stop_bench.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUILLORY_BUILD_DIR:-$root/build}"
runs="${QUILLORY_STOP_RUNS:-10}"

cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target Quillory app >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
stops=()
logged=()
for run in $(seq 1 "$runs"); do
  home="$work/home-$run"
  mkdir -p "$home"
  log="$work/stderr-$run.txt"
  HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$home/.cache" DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" QUILLORY_REPORT_FIRST_FRAME=1 \
    "$build/Quillory" 2>"$log" &
  pid=$!
  for _ in $(seq 1 400); do
    grep -q "first frame after" "$log" && break
    sleep 0.05
  done
  sleep 1
  start=$(date +%s%N)
  kill -TERM "$pid"
  status=0
  wait "$pid" || status=$?
  end=$(date +%s%N)
  if [ "$status" -ne 0 ]; then
    echo "run $run: exit $status" >&2
  fi
  stops+=("$(((end - start) / 1000000))")
  app_log="$(find "$home" -path '*logs/app.log' | head -n 1)"
  logged+=("$(sed -n 's/.*\[stop\] took \([0-9]*\) ms.*/\1/p' "${app_log:-/dev/null}" | tail -n 1)")
done
printf '%s\n' "${stops[@]}" | sort -n | awk '{a[NR]=$1} END {
  printf "SIGTERM to exit at the bookshelf: p50 %d ms, p95 %d ms (min %d, max %d, %d runs)\n",
    a[int((NR+1)/2)], a[int(NR*0.95+0.999)], a[1], a[NR], NR}'
printf 'the product logged its stop as: %s ms\n' "${logged[*]}"
