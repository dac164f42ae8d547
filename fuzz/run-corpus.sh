#!/usr/bin/env bash
# Runs the fuzz targets briefly from the committed corpus (about 30 s); fails on a crash, a leak,
# undefined behaviour or a hang. Inputs that fail are kept in <build-dir>/fuzz-artifacts.
set -euo pipefail
build=$(cd "${1:?usage: fuzz/run-corpus.sh <build-dir>}" && pwd)
cd "$(dirname "$0")"
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/load_from_file_fuzzer" -max_total_time=${QEL_FUZZ_SECONDS:-30} -timeout=10 -max_len=20000 \
  -artifact_prefix="$artifacts/" "$work" corpus/load_from_file
