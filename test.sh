#!/usr/bin/env bash
# Builds everything (plug-in formats, tests, tools, benchmark) and runs the
# whole test suite under a virtual X server. Tests write only below a
# temporary folder: HOME and the documents folder are redirected there.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh

BUILD_DIR=${BUILD_DIR:-build}
export JOBS=${JOBS:-$(nproc)} # the sanitizer builds among the tests read it too

# Redirected before the build too: the framework's LV2 manifest step loads
# the plug-in, which creates its "Default" preset in the documents folder.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/documents"
export HOME="$scratch/home"
export K27_VOREX_DOCUMENTS_DIR="$scratch/documents"

cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DVOREX_BUILD_TESTS=ON
cmake --build "$BUILD_DIR" -j "$JOBS"

xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" "$@"
