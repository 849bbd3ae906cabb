#!/usr/bin/env bash
# Builds one post-processor fuzz target with clang's libFuzzer (plus ASan and UBSan) and runs it.
#   bash postproc/fuzz/run-fuzz.sh TARGET SECONDS [LIBFUZZER OPTION...]
#   TARGET: load_machine_file | run_template
# Needs clang++ and libclang-rt-14-dev. The corpus grows in build-fuzz/corpus-TARGET, seeded from
# postproc/fuzz/corpus/TARGET; crashes land in build-fuzz/ as crash-* files.
set -euo pipefail
target=${1:?usage: run-fuzz.sh TARGET SECONDS}
seconds=${2:?usage: run-fuzz.sh TARGET SECONDS}
root=$(cd "$(dirname "$0")/../.." && pwd)
src="$root/postproc/fuzz/$target.cpp"
[[ -f "$src" ]] || { echo "no fuzz target $target" >&2; exit 2; }
out="$root/build-fuzz"
mkdir -p "$out/corpus-$target"
cxx=${CXX_FUZZ:-clang++}
sources=("$root"/postproc/*.cpp "$root"/frame/common/*.cpp "$root"/platform/win32/*.cpp)
"$cxx" -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -ffp-contract=off -I"$root" "$src" "${sources[@]}" -o "$out/fuzz_$target"
cp -n "$root/postproc/fuzz/corpus/$target"/* "$out/corpus-$target"/ 2>/dev/null || true
# Machine files reach their event text at byte 13000 and end 32000 bytes later.
case "$target" in
  load_machine_file) max_len=45001 ;;
  *) max_len=8192 ;;
esac
cd "$out"
exec "./fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" \
  "${@:3}" "corpus-$target"
