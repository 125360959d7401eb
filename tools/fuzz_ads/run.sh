#!/usr/bin/env bash
# Builds the fuzz target with clang (AddressSanitizer + UBSan) and runs it for SECONDS (default 60).
# UBSan's pointer-overflow check is off: RapidJSON's stack offsets its null pointer when it first grows.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
dir="$root/build-fuzz"
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$dir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DLOMIRKA_WINDOW=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize=pointer-overflow -fno-sanitize-recover=undefined" \
    >/dev/null
fi
cmake --build "$dir" -j "$(nproc 2>/dev/null || echo 2)" --target fuzz_ads
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$dir/tools/fuzz_ads/fuzz_ads" -max_total_time="${1:-60}" -max_len=65536 -timeout=10 -artifact_prefix="$dir/" \
  "$work" "$root/tools/fuzz_ads/corpus"
