#!/usr/bin/env bash
# Runs the whole suite through CTest under a virtual X display (editor tests open windows).
#   ./test.sh              the Release build in build/, which ./setup.sh makes
#   ./test.sh --sanitize   the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer
#                          in build-sanitize/, configured here on first use
set -euo pipefail
cd "$(dirname "$0")"

tree=build
case "${1:-}" in
    "") ;;
    --sanitize)
        tree=build-sanitize
        if [ ! -f "$tree/CMakeCache.txt" ]; then
            cmake -S . -B "$tree" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNEL_SANITIZE=ON -DTARNEL_BENCHMARKS=OFF
        fi
        # Every report fails the test that caused it; leaks are reported at each program's exit.
        export ASAN_OPTIONS="detect_leaks=1"
        export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
        ;;
    *)
        echo "usage: ./test.sh [--sanitize]" >&2
        exit 2
        ;;
esac

if [ ! -d "$tree" ]; then
    echo "no $tree/: run ./setup.sh first" >&2
    exit 1
fi
cmake --build "$tree" --parallel "$(nproc)"
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir "$tree" --output-on-failure -j "$(nproc)"
