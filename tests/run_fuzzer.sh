#!/usr/bin/env bash
# run_fuzzer.sh FUZZER CORPUS SECONDS: a short libFuzzer run over a copy of the seed corpus.
set -euo pipefail
fuzzer=$1; corpus=$2; seconds=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus"
if [ -d "$corpus" ]; then cp -r "$corpus"/. "$work/corpus/"; fi
cd "$work"
"$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 corpus
