#!/usr/bin/env bash
# Host start-up times, measured with hyperfine:
#  - process start until the window is shown (the test library closes the
#    window on its first frame, so the run ends right after it is shown);
#  - process start until exit 1 when "data/app.so" is missing.
# Targets: under 300 ms and under 200 ms.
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
