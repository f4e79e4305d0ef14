#!/usr/bin/env bash
# Builds the fuzz preset and runs every fuzz target for a short while: a smoke test for
# CI. FUZZ_SECONDS sets the time per target (default 20).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${FUZZ_SECONDS:-20}"
targets=(filter_file config_file undo_record id3_tag drive_script mask check_plan regex tag_mpeg tag_flac tag_ogg
  tag_mp4 tag_other)
cd "$root"

build_targets=()
for t in "${targets[@]}"; do build_targets+=("fuzz_$t" "fuzz_${t}_run"); done
bash scripts/drop-stale-build.sh fuzz
cmake --preset fuzz
cmake --build --preset fuzz --target "${build_targets[@]}" -j"$(nproc)"

for t in "${targets[@]}"; do
  seeds="fuzz/corpus/$t"
  work="build/fuzz/corpus/$t"
  mkdir -p "$work"
  echo "fuzz-smoke: $t, seeds through the plain program"
  "build/fuzz/fuzz/fuzz_${t}_run" "$seeds"/*
  echo "fuzz-smoke: $t, libFuzzer for ${seconds}s"
  "build/fuzz/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="build/fuzz/fuzz_$t-" "$work" "$seeds"
done
echo "fuzz-smoke: all targets ran clean"
