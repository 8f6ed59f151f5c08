#!/usr/bin/env bash
# Times the whole auto program for a deferred switch over a 100-picture sequence, beside `true`
# (the cost of starting any program at all). Goal: at most three times the time of `true`.
# Usage: bench/valtrun-startup.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target Valtrun valtura_bench_sequence_setup >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/pictures"
export XDG_CONFIG_HOME="$work/config"
"$build/bin/valtura_bench_sequence_setup" "$work/pictures" 100

hyperfine -N --warmup 50 --runs 2000 --export-json "$work/result.json" \
  --command-name true true --command-name Valtrun "$build/bin/Valtrun"

python3 - "$work/result.json" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
for stat in ("mean", "median", "min"):
    t, v = r["true"][stat], r["Valtrun"][stat]
    print(f"{stat:>6}: true {t*1e3:.3f} ms, Valtrun {v*1e3:.3f} ms, ratio {v/t:.2f} (goal: at most 3)")
PY
