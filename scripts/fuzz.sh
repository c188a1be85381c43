#!/usr/bin/env bash
# Builds the message fuzz target on its own (clang, libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer, in build-fuzz/ or $KESTRAVION_FUZZ_BUILD_DIR),
# seeds its corpus with the hand-written frames of the network tests and runs
# it for the given seconds (default 600). The normal build runs the same
# target over the seeds only (test fuzz_messages_seeds).
#
# Allocation limits make an unbounded allocation a finding. Findings are
# saved under <build>/findings/ and end the run with a non-zero status.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
build_dir=${KESTRAVION_FUZZ_BUILD_DIR:-build-fuzz}

bash scripts/setup-deps.sh clang libclang-rt-14-dev

launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S fuzz -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}"
cmake --build "$build_dir" --parallel "$(nproc)"

corpus="$build_dir/corpus"
findings="$build_dir/findings"
mkdir -p "$corpus" "$findings"
"$build_dir/fuzz_seeds" "$corpus"

TZ=UTC QT_QPA_PLATFORM=offscreen "$build_dir/fuzz_messages" "$corpus" \
    -max_total_time="$seconds" \
    -max_len=8192 \
    -malloc_limit_mb=64 \
    -rss_limit_mb=1024 \
    -artifact_prefix="$findings/" \
    -print_final_stats=1
