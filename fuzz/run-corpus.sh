#!/usr/bin/env bash
# Runs each fuzz target briefly from its committed corpus (QEL_FUZZ_SECONDS each, default 30);
# fails on a crash, a leak, undefined behaviour or a hang. Inputs that fail are kept in
# <build-dir>/fuzz-artifacts.
set -euo pipefail
build=$(cd "${1:?usage: fuzz/run-corpus.sh <build-dir>}" && pwd)
cd "$(dirname "$0")"
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run <target> <max input length>: new inputs go to a scratch folder, the corpus stays as committed.
run() {
  mkdir -p "$work/$1"
  "$build/$1_fuzzer" -max_total_time="${QEL_FUZZ_SECONDS:-30}" -timeout=10 -max_len="$2" \
    -artifact_prefix="$artifacts/$1-" "$work/$1" "corpus/$1"
}
run load_from_file 20000
run codec_round_trip 4096
run ini_file 4096
