#!/usr/bin/env bash
# Runs the test suite through CTest under a virtual X display (editor tests open windows).
#   ./test.sh                    the Release build in build/, which ./setup.sh makes
#   ./test.sh --sanitize         the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer
#                                in build-sanitize/, configured here on first use
#   ./test.sh --with-sanitizers  both, one after the other: the whole suite, as CI runs it
set -euo pipefail
cd "$(dirname "$0")"

run_suite() {
    local tree=$1
    if [ "$tree" = build-sanitize ]; then
        if [ ! -f "$tree/CMakeCache.txt" ]; then
            cmake -S . -B "$tree" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNEL_SANITIZE=ON -DTARNEL_BENCHMARKS=OFF
        fi
    elif [ ! -d "$tree" ]; then
        echo "no $tree/: run ./setup.sh first" >&2
        exit 1
    fi
    echo "== tests in $tree/"
    cmake --build "$tree" --parallel "$(nproc)"
    if [ "$tree" = build-sanitize ]; then
        # Every report fails the test that caused it; leaks are reported at each program's exit.
        ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
            xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir "$tree" --output-on-failure -j "$(nproc)"
    else
        xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir "$tree" --output-on-failure -j "$(nproc)"
    fi
}

case "${1:-}" in
    "") run_suite build ;;
    --sanitize) run_suite build-sanitize ;;
    --with-sanitizers)
        run_suite build
        run_suite build-sanitize
        ;;
    *)
        echo "usage: ./test.sh [--sanitize | --with-sanitizers]" >&2
        exit 2
        ;;
esac
