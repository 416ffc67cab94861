#!/usr/bin/env bash
# Builds K27 Vorex (Release) and installs it for the current user:
#   VST3       -> ~/.vst3/K27 Vorex.vst3
#   LV2        -> ~/.lv2/K27 Vorex.lv2
#   Standalone -> ~/.local/bin/K27 Vorex
#   Guides     -> the User Guides and Preset Guides folders of the plug-in's
#                 documents folder (~/Documents/Corvane Works/K27 Vorex)
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh

BUILD_DIR=${BUILD_DIR:-build}
JOBS=${JOBS:-$(nproc)}

cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DVOREX_BUILD_TOOLS=ON
cmake --build "$BUILD_DIR" --target Vorex_VST3 Vorex_LV2 Vorex_Standalone vorex_guide_facts -j "$JOBS"

artefacts="$BUILD_DIR/Vorex_artefacts/Release"
mkdir -p "$HOME/.vst3" "$HOME/.lv2" "$HOME/.local/bin"
rm -rf "$HOME/.vst3/K27 Vorex.vst3" "$HOME/.lv2/K27 Vorex.lv2"
cp -R "$artefacts/VST3/K27 Vorex.vst3" "$HOME/.vst3/"
cp -R "$artefacts/LV2/K27 Vorex.lv2" "$HOME/.lv2/"
install -m 755 "$artefacts/Standalone/K27 Vorex" "$HOME/.local/bin/K27 Vorex"

echo "Installed:"
echo "  $HOME/.vst3/K27 Vorex.vst3"
echo "  $HOME/.lv2/K27 Vorex.lv2"
echo "  $HOME/.local/bin/K27 Vorex"
# The plug-in itself names the guide folders, so they are where its menu looks.
scripts/install-guides.sh "$BUILD_DIR/tools/vorex_guide_facts"
