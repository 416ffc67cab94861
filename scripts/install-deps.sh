#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, if any is missing.
# Run as root, or with sudo available.
set -euo pipefail

packages=(
    build-essential cmake pkg-config git
    juce-modules-source lv2-dev
    libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev
    libxcomposite-dev libxrender-dev libgl-dev
    libpng-dev libjpeg-dev zlib1g-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    xvfb xauth
    poppler-utils
    fonts-dejavu-core
)
# The tests compile the sound code for 64-bit ARM too (tests/portability).
if [ "$(dpkg --print-architecture)" != arm64 ]; then
    packages+=(g++-aarch64-linux-gnu)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
