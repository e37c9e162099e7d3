#!/usr/bin/env python3
"""Writes the table of benchmark figures against their targets.

Reads Google Benchmark JSON files (one per benchmark executable). A benchmark
states its targets as counters beside its figures: `target_<figure>` is an
upper bound (the figure must not exceed it), `floor_<figure>` a lower bound.
The run's own time has the bound `target_time_ms` (the median's, or the one
run's, wall time in milliseconds) and `target_p95_time_ms` (the p95 of repeated
runs). Figures without a bound are listed without a verdict. Notes kept by hand
(a tab-separated file: benchmark, figure, note) go into the note column, so
an explained miss stays explained from one run to the next.
"""
import argparse
import json
import pathlib
import sys


def read_notes(path):
    notes = {}
    if path and path.exists():
        for line in path.read_text(encoding="utf-8").splitlines():
            if not line.strip() or line.startswith("#"):
                continue
            parts = line.split("\t")
            if len(parts) >= 3:
                notes[(parts[0], parts[1])] = parts[2]
    return notes


def number(value):
    if abs(value) >= 100 or value == int(value):
        return f"{value:,.0f}"
    if abs(value) >= 10:
        return f"{value:.1f}"
    return f"{value:.2f}"


MILLISECONDS_PER_UNIT = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1000.0}


def bounded(rows, executable, measured, name, figure, value, counters):
    if f"target_{figure}" in counters:
        bound = counters[f"target_{figure}"]
        rows.append((executable, measured, name, figure, value, f"≤ {number(bound)}", value <= bound, ""))
    elif f"floor_{figure}" in counters:
        bound = counters[f"floor_{figure}"]
        rows.append((executable, measured, name, figure, value, f"≥ {number(bound)}", value >= bound, ""))
    else:
        rows.append((executable, measured, name, figure, value, None, None, ""))


def rows_of(results_dir):
    rows = []
    for path in sorted(pathlib.Path(results_dir).glob("*.json")):
        try:
            document = json.loads(path.read_text(encoding="utf-8"))
            # When this benchmark last ran: the table keeps figures of earlier runs of the others.
            measured = str(document.get("context", {}).get("date", ""))[:16].replace("T", " ")
        except (OSError, ValueError) as error:
            # A benchmark that crashed or was stopped leaves its file cut off: a miss, not the end of the table.
            rows.append((path.stem, "", "", "error", None, None, False, f"no complete result ({error})"))
            continue
        for run in document.get("benchmarks", []):
            aggregate = run.get("aggregate_name") if run.get("run_type") == "aggregate" else None
            if aggregate not in (None, "median", "p95"):
                continue
            name = run.get("run_name", run.get("name", "?"))
            skip = {"iterations", "real_time", "cpu_time", "time_unit", "repetitions", "threads",
                    "repetition_index", "family_index", "per_family_instance_index", "name", "run_name",
                    "run_type", "aggregate_name", "aggregate_unit", "label", "error_occurred",
                    "error_message"}
            counters = {k: v for k, v in run.items() if k not in skip and isinstance(v, (int, float))}
            if run.get("error_occurred"):
                rows.append((path.stem, measured, name, "error", None, None, False, run.get("error_message", "")))
                continue
            time_ms = run.get("real_time", 0) * MILLISECONDS_PER_UNIT.get(run.get("time_unit", "ns"), 1e-6)
            if aggregate == "p95":
                # Only the wall time's tail has a bound; the counters' p95 is the median row's business.
                if "target_p95_time_ms" in counters:
                    bounded(rows, path.stem, measured, name, "p95_time_ms", time_ms, counters)
                continue
            figures = [k for k in counters if not k.startswith(("target_", "floor_"))]
            if "target_time_ms" in counters or "floor_time_ms" in counters:
                bounded(rows, path.stem, measured, name, "time_ms", time_ms, counters)
            elif not figures:
                unit = run.get("time_unit", "ns")
                rows.append((path.stem, measured, name, f"time ({unit})", run.get("real_time"), None, None, ""))
            for figure in sorted(figures):
                bounded(rows, path.stem, measured, name, figure, counters[figure], counters)
    return rows


def kept_rows(path, fresh):
    """The rows of an earlier table for the benchmarks this run did not run, as (benchmark, line, met)."""
    kept = []
    if not path or not path.exists():
        return kept
    for line in path.read_text(encoding="utf-8").splitlines():
        if not line.startswith("| ") or line.startswith(("| benchmark |", "| --- |")):
            continue
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if len(cells) < 8 or cells[0] in fresh:
            continue
        kept.append((cells[0], line, {"met": True, "**missed**": False}.get(cells[6])))
    return kept


def table(rows, notes, header, kept=()):
    shown_rows = []
    for executable, measured, case, figure, value, target, ok, message in rows:
        verdict = "" if ok is None else ("met" if ok else "**missed**")
        note = notes.get((executable, figure), notes.get((executable, "*"), message))
        shown = "" if value is None else number(value)
        shown_rows.append((executable, f"| {executable} | {measured} | {case} | {figure} | {shown} | {target or ''} "
                                       f"| {verdict} | {note} |", ok))
    # By benchmark, each benchmark's rows in their own order (the sort is stable).
    shown_rows = sorted(shown_rows + list(kept), key=lambda row: row[0])
    met = sum(ok is True for _, _, ok in shown_rows)
    missed = sum(ok is False for _, _, ok in shown_rows)
    lines = [header, "", f"{met} figures meet their targets, {missed} miss them.", "",
             "| benchmark | run | case | figure | value | target | met | note |",
             "| --- | --- | --- | --- | --- | --- | --- | --- |"]
    lines += [line for _, line, _ in shown_rows]
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--results", required=True, help="folder of Google Benchmark JSON files")
    parser.add_argument("--out", required=True, help="the Markdown file to write")
    parser.add_argument("--notes", help="tab-separated notes: benchmark, figure (or *), note")
    parser.add_argument("--header", default="# Benchmark figures", help="the lines above the table")
    parser.add_argument("--keep", help="an earlier table whose rows of benchmarks not in --results stay")
    args = parser.parse_args()
    rows = rows_of(args.results)
    fresh = {path.stem for path in pathlib.Path(args.results).glob("*.json")}
    kept = kept_rows(pathlib.Path(args.keep) if args.keep else None, fresh)
    text = table(rows, read_notes(pathlib.Path(args.notes) if args.notes else None), args.header, kept)
    pathlib.Path(args.out).write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
