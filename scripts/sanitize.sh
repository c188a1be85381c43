#!/usr/bin/env bash
# Builds the whole tree with AddressSanitizer + UndefinedBehaviorSanitizer
# (into build-asan/) and with ThreadSanitizer (into build-tsan/), and runs
# every test in each. A run takes long; CI does not run it.
#
#   scripts/sanitize.sh              both builds
#   scripts/sanitize.sh asan         only one: asan or tsan
#   KESTRAVION_SANITIZE_JOBS=4 ...   build and test parallelism (default: nproc)
#
# Ends with 0 only when both builds passed every test. The suppression files
# under scripts/sanitizers/ name only Qt's and the system's own internals,
# never a frame that runs the project's code.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup-deps.sh

root=$PWD
jobs=${KESTRAVION_SANITIZE_JOBS:-$(nproc)}
suppressions="$root/scripts/sanitizers"

# Debian's SOCI is built without the type information UBSan's vptr check
# needs, so that one check stays off. Leak detection stays off: Qt keeps
# global allocations to the end on purpose.
asan_flags="-fsanitize=address,undefined -fno-sanitize=vptr -fno-omit-frame-pointer"
tsan_flags="-fsanitize=thread -fno-omit-frame-pointer"

export ASAN_OPTIONS="detect_leaks=0:halt_on_error=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$suppressions/ubsan.supp"
# Tests start helper programs with QProcess, which forks while the test runs
# other threads (the child only calls exec). TSan then ends the test at its
# next thread start unless die_after_fork=0.
export TSAN_OPTIONS="second_deadlock_stack=1:die_after_fork=0:suppressions=$suppressions/tsan.supp"

# build_and_test <name> <compiler flags>
build_and_test() {
    local name=$1 flags=$2
    local dir="build-$name"
    echo "== $name: building into $dir"
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="$flags" \
        -DCMAKE_SHARED_LINKER_FLAGS="$flags"
    cmake --build "$dir" --parallel "$jobs"
    echo "== $name: running the tests"
    # Instrumented tests run several times slower than usual.
    (cd "$dir" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$jobs" --timeout 1200)
}

which=${1:-all}
case $which in
    asan) build_and_test asan "$asan_flags" ;;
    tsan) build_and_test tsan "$tsan_flags" ;;
    all)
        status=0
        build_and_test asan "$asan_flags" || status=1
        build_and_test tsan "$tsan_flags" || status=1
        exit $status
        ;;
    *)
        echo "usage: $0 [asan|tsan]" >&2
        exit 2
        ;;
esac
