#!/usr/bin/env bash
# Builds and runs the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer).
#   fuzz/run.sh TARGET SECONDS   fuzz one target for that long, from its checked-in corpus;
#                                what it learns goes to build-clang/fuzz/corpus/TARGET and what
#                                fails to build-clang/fuzz/artifacts/
#   fuzz/run.sh --check          every target over its corpus, then a fixed number of new
#                                inputs from a fixed seed (about a minute in all): for CI
# TARGET is one of: parse_number line_fields text_decoder whole_run ply_reader table_reader
# las_reader laz_decoder e57_reader.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=(parse_number line_fields text_decoder whole_run ply_reader table_reader las_reader
         laz_decoder e57_reader)
# Inputs per target for --check, the corpus included: each about ten seconds or less.
declare -A check_runs=([parse_number]=100000 [line_fields]=50000 [text_decoder]=4000
                       [whole_run]=3000 [ply_reader]=3000 [table_reader]=3000
                       [las_reader]=3000 [laz_decoder]=1500 [e57_reader]=3000)
build=build-clang

usage() {
  sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

if [[ "${1:-}" == "--check" ]]; then
  [[ $# -eq 1 ]] || usage
  mode=check; selected=("${targets[@]}")
else
  [[ $# -eq 2 && " ${targets[*]} " == *" $1 "* && "$2" =~ ^[0-9]+$ ]] || usage
  mode=fuzz; seconds=$2; selected=("$1")
fi

scripts/configure-clang.sh
cmake --build "$build" -j "$(nproc)" --target "${selected[@]/%/_fuzzer}" >/dev/null

export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
mkdir -p "$build/fuzz/artifacts"
for target in "${selected[@]}"; do
  seeds="fuzz/corpus/$target"
  common=(-artifact_prefix="$build/fuzz/artifacts/$target-" -max_len=4096 -timeout=60
          -print_final_stats=1)
  # A target whose inputs hold words of their own (E57's XML) has them in a dictionary.
  [[ -f fuzz/$target.dict ]] && common+=(-dict="fuzz/$target.dict")
  if [[ $mode == check ]]; then
    runs=${check_runs[$target]}
    echo "fuzz: $target: its corpus and new inputs, $runs in all" >&2
    # A scratch corpus, so the checked-in one never changes and every run starts the same.
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    "$build/fuzz/${target}_fuzzer" "${common[@]}" -seed=1 -runs="$runs" "$scratch" "$seeds" \
      2>"$scratch.log" || { tail -n 60 "$scratch.log" >&2; rm -f "$scratch.log"; exit 1; }
    grep -E '^stat::number_of_executed_units' "$scratch.log" >&2 || true
    rm -rf "$scratch" "$scratch.log"
    trap - EXIT
  else
    corpus="$build/fuzz/corpus/$target"
    mkdir -p "$corpus"
    "$build/fuzz/${target}_fuzzer" "${common[@]}" -max_total_time="$seconds" "$corpus" "$seeds"
  fi
done
