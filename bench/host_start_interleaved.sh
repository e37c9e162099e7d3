#!/usr/bin/env bash
# Two builds' start-up side by side: bench_host_start_to_chapter_bench of
# the second build times both hosts (QUILLORY_BENCH_HOST) in alternating
# rounds, so the machine's load falls on both alike. Prints each round's
# medians and the median over the rounds, start to the restored chapter
# painted and to the onboarding painted, with the resident memory then.
#
#     bench/host_start_interleaved.sh ../before/build-release build-release 5
#
# Both folders are Release trees built with QUILLORY_BUILD_BENCHMARKS=ON
# (the first needs only Quillory and app). Profiles go under
# QUILLORY_BENCH_DIR, else the working folder.
set -euo pipefail
before="$(cd "$1" && pwd)"
after="$(cd "$2" && pwd)"
rounds="${3:-5}"
bench="$after/bench/bench_host_start_to_chapter_bench"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
for round in $(seq 1 "$rounds"); do
  for side in before after; do
    build="$before"
    [ "$side" = after ] && build="$after"
    QUILLORY_BENCH_HOST="$build/Quillory" "$bench" --benchmark_format=json \
      --benchmark_out="$work/$side-$round.json" --benchmark_out_format=json >/dev/null 2>&1 || true
  done
done

python3 - "$work" "$rounds" <<'PY'
import json, statistics, sys
work, rounds = sys.argv[1], int(sys.argv[2])
cases = ("BM_StartToRestoredChapter", "BM_StartToOnboarding")
for case in cases:
    for side in ("before", "after"):
        times, rss = [], []
        for r in range(1, rounds + 1):
            try:
                runs = json.load(open(f"{work}/{side}-{r}.json"))["benchmarks"]
            except (OSError, ValueError, KeyError):
                continue
            for run in runs:
                # The run name carries the repetition options after the case.
                if run.get("run_name", "").split("/")[0] == case and run.get("aggregate_name") == "median":
                    times.append(run["real_time"])
                    if "rss_mb" in run:
                        rss.append(run["rss_mb"])
        if not times:
            print(f"{case} {side}: no figures")
            continue
        line = f"{case} {side}: rounds " + ", ".join(f"{t:.0f}" for t in times)
        line += f" ms; median {statistics.median(times):.0f} ms"
        if rss:
            line += f", resident {statistics.median(rss):.1f} MB ({min(rss):.1f}-{max(rss):.1f})"
        print(line)
PY
