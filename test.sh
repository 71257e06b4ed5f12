#!/usr/bin/env bash
# Runs the whole suite through CTest under a virtual X display (editor tests open windows).
set -euo pipefail
cd "$(dirname "$0")"
if [ ! -d build ]; then
    echo "no build/: run ./setup.sh first" >&2
    exit 1
fi
cmake --build build --parallel "$(nproc)"
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir build --output-on-failure -j "$(nproc)"
