#!/usr/bin/env bash
# One command on a fresh Debian 12 machine: installs what the build needs, builds the VST3 in
# Release with every core, installs it for hosts in ~/.vst3 and renders a short demo through it.
set -euo pipefail
cd "$(dirname "$0")"

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

packages=(
    build-essential cmake pkg-config ccache
    juce-modules-source
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxcomposite-dev
    libfreetype6-dev libfontconfig1-dev libasound2-dev libgl-dev libpng-dev libjpeg-dev
    libcurl4-openssl-dev
    libmsgpack-cxx-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth fonts-dejavu-core
    python3-numpy python3-pil python3-fonttools
)
missing=()
# The fonts come from the npm registry; a machine with its own Node.js keeps its npm.
command -v npm >/dev/null || packages+=(npm)
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "== installing ${missing[*]}"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ -x tools/fetch-fonts.sh ]; then
    tools/fetch-fonts.sh
fi

echo "== building (Release, $(nproc) jobs)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel "$(nproc)"

bundle=build/Tarnel_artefacts/Release/VST3/Tarnel.vst3
echo "== installing $bundle to ~/.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Tarnel.vst3"
cp -R "$bundle" "$HOME/.vst3/"

echo "== demo: a 3 s sine through the installed plug-in"
build/tarnel-host render --plugin "$HOME/.vst3/Tarnel.vst3" --signal sine --freq 220 --level -12 \
    --seconds 3 --set drive=24 --set mix=100 --out build/tarnel-demo.wav
