#!/usr/bin/env bash
# Installs the English guides into the guide folders the settings menu opens
# them from, creating the folders. It writes these three files and nothing
# else: presets and any other file in those folders stay as they are.
#
# Usage: scripts/install-guides.sh path/to/vorex_guide_facts
# The facts tool tells the folders as the plug-in finds them
# (K27_VOREX_DOCUMENTS_DIR, else the user's documents folder).
set -euo pipefail

tool=$(realpath "${1:?usage: scripts/install-guides.sh path/to/vorex_guide_facts}")
cd "$(dirname "$0")/.."

mapfile -t folders < <("$tool" folders)
if [ ${#folders[@]} -ne 2 ] || [ -z "${folders[0]}" ] || [ -z "${folders[1]}" ]; then
    echo "install-guides: $tool did not name the two guide folders" >&2
    exit 1
fi
user_guides=${folders[0]}
preset_guides=${folders[1]}

mkdir -p "$user_guides" "$preset_guides"
install -m 644 "docs/guides/K27 Vorex User Guide-EN.pdf" "docs/guides/K27 Vorex User Guide-EN_D.pdf" "$user_guides/"
install -m 644 "docs/guides/K27 Vorex Preset Guide-EN.pdf" "$preset_guides/"

echo "  $user_guides/K27 Vorex User Guide-EN.pdf"
echo "  $user_guides/K27 Vorex User Guide-EN_D.pdf"
echo "  $preset_guides/K27 Vorex Preset Guide-EN.pdf"
