#!/usr/bin/env bash
# A later start handing its link to the running product: from the exec of
# the second process to the first one's log line that it opened the link
# (the log stamps lines to the millisecond). Target: under 150 ms.
# The first start's own time to its first frame is bench/host_startup.sh's.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUILLORY_BUILD_DIR:-$root/build}"
runs="${RUNS:-10}"

cmake --build "$build" --target Quillory app >/dev/null

home="$(mktemp -d)"
pid=""
cleanup() {
  [ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT
mkdir -p "$home/.config/Quillory"
printf '{"onboarding_completed_v1":true}' >"$home/.config/Quillory/preferences.json"
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
  XDG_CACHE_HOME="$home/.cache" DBUS_SESSION_BUS_ADDRESS="unix:path=$home/no-bus" \
  QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
log="$home/.local/share/Quillory/logs/app.log"

"$build/Quillory" 2>/dev/null &
pid=$!
for _ in $(seq 1 600); do
  grep -q "\[start\] running at" "$log" 2>/dev/null && break
  sleep 0.05
done

times=()
for run in $(seq 1 "$runs"); do
  code="BENCH$run"
  started="$(date +%s%3N)"
  "$build/Quillory" "quillory://invite/$code"
  for _ in $(seq 1 400); do
    grep -q "\[link\] /invite/$code opened at" "$log" && break
    sleep 0.01
  done
  followed="$(grep "\[link\] /invite/$code opened at" "$log" | head -1 | cut -d' ' -f1)"
  times+=("$(python3 -c "import datetime,sys; t=datetime.datetime.fromisoformat(sys.argv[1]).timestamp()*1000; print(int(round(t-int(sys.argv[2]))))" "$followed" "$started")")
done
printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "later start to the first one following its link: median %d ms (min %d, max %d, %d runs; target < 150 ms)\n", a[int((NR+1)/2)], a[1], a[NR], NR}'
