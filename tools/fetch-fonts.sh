#!/usr/bin/env bash
# Fetches the embedded Geist fonts and their licence into resources/fonts/ from the npm registry
# and checks every file against the byte count and sha256 recorded here. The fonts are never
# committed: this script is their one source, and the build refuses to configure without them.
#
#   tools/fetch-fonts.sh           fetch whatever is missing or differs, then verify
#   tools/fetch-fonts.sh --check   verify only, never touch the network
set -euo pipefail
cd "$(dirname "$0")/.."

dest=resources/fonts

# package spec|file inside the package|installed name|bytes|sha256
files=(
    "@expo-google-fonts/geist-mono@0.4.3|400Regular/GeistMono_400Regular.ttf|GeistMonoRegular.ttf|101464|6494f60161994c6032c0f97c9b368606f1ac3ad8155339929102d1cdcd4609c7"
    "@expo-google-fonts/geist-mono@0.4.3|500Medium/GeistMono_500Medium.ttf|GeistMonoMedium.ttf|101552|c2a21d5dd99ae6fc360f9218d7254da15a0ceaea08de0b474cf1d80ce4e2aaff"
    "@expo-google-fonts/geist@0.4.2|600SemiBold/Geist_600SemiBold.ttf|GeistSemiBold.ttf|90896|dabe7a1eb584ae744d2d284228c5065e28b0381ef11185f6e7a406e08f85fa0f"
    "@expo-google-fonts/geist@0.4.2|300Light/Geist_300Light.ttf|GeistLight.ttf|90752|053db5040fa5a627a95f1b748f381410a1b9981cbe3a015d1b14021b0b661049"
    "@expo-google-fonts/geist-mono@0.4.3|LICENSE_FONT|OFL.txt|4387|1781d2806a07d91c4edf4740b88449fab7d0eadad53f7c351b94cd4d4eb8c00f"
)

# Prints nothing and succeeds when $1 has $2 bytes and sha256 $3; otherwise says what differs.
check_file() {
    local path=$1 bytes=$2 sum=$3
    if [ ! -f "$path" ]; then
        echo "missing"
        return 1
    fi
    local actualBytes actualSum
    actualBytes=$(wc -c <"$path" | tr -d ' ')
    if [ "$actualBytes" != "$bytes" ]; then
        echo "$actualBytes bytes, expected $bytes"
        return 1
    fi
    actualSum=$(sha256sum "$path" | cut -d' ' -f1)
    if [ "$actualSum" != "$sum" ]; then
        echo "sha256 $actualSum, expected $sum"
        return 1
    fi
}

wanted=()
for entry in "${files[@]}"; do
    IFS='|' read -r pkg inner name bytes sum <<<"$entry"
    if ! problem=$(check_file "$dest/$name" "$bytes" "$sum"); then
        wanted+=("$entry")
        [ "${1:-}" = "--check" ] && echo "fetch-fonts: $dest/$name: $problem" >&2
    fi
done

if [ ${#wanted[@]} -eq 0 ]; then
    echo "fetch-fonts: $dest is complete"
    exit 0
fi
if [ "${1:-}" = "--check" ]; then
    echo "fetch-fonts: run ./setup.sh or tools/fetch-fonts.sh to fetch the fonts" >&2
    exit 1
fi

if ! command -v npm >/dev/null; then
    echo "fetch-fonts: npm is needed to fetch the fonts (./setup.sh installs it)" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each package is packed and unpacked once, in its own folder of the temporary directory.
packages=()
for entry in "${wanted[@]}"; do
    IFS='|' read -r pkg _ <<<"$entry"
    [[ " ${packages[*]:-} " == *" $pkg "* ]] || packages+=("$pkg")
done
for pkg in "${packages[@]}"; do
    dir="$work/$(echo "$pkg" | tr '/@' '__')"
    mkdir -p "$dir"
    echo "== fetching $pkg"
    if ! tarball=$(cd "$dir" && npm pack --silent "$pkg" 2>"$dir.log" | tail -n 1) || [ ! -f "$dir/$tarball" ]; then
        cat "$dir.log" >&2 || true
        echo "fetch-fonts: npm pack $pkg failed" >&2
        exit 1
    fi
    tar -xzf "$dir/$tarball" -C "$dir"
done

# Everything is verified inside the temporary directory before anything is installed, so a bad
# download never replaces a file.
failed=0
for entry in "${wanted[@]}"; do
    IFS='|' read -r pkg inner name bytes sum <<<"$entry"
    src="$work/$(echo "$pkg" | tr '/@' '__')/package/$inner"
    if ! problem=$(check_file "$src" "$bytes" "$sum"); then
        echo "fetch-fonts: $inner in $pkg: $problem" >&2
        failed=1
    fi
done
if [ $failed -ne 0 ]; then
    echo "fetch-fonts: the fetched files are not the expected ones; nothing installed" >&2
    exit 1
fi

mkdir -p "$dest"
for entry in "${wanted[@]}"; do
    IFS='|' read -r pkg inner name bytes sum <<<"$entry"
    src="$work/$(echo "$pkg" | tr '/@' '__')/package/$inner"
    cp "$src" "$dest/$name.tmp"
    mv -f "$dest/$name.tmp" "$dest/$name"
    echo "   $dest/$name"
done
echo "fetch-fonts: $dest is complete"
