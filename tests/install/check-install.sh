#!/usr/bin/env bash
# Runs the README's install command, ./build.sh, as a new user would: from an
# empty build folder, so it must configure and build everything its install
# step uses (a target missing from its build step fails here), into a
# temporary home and documents folder. Checks that every format and guide
# lands where the README's table says, as that build made it, and that nothing
# else of the user's changes.
#
# Usage: tests/install/check-install.sh <source folder>
#
# Two installs into one home: the first over an older install, with the
# documents folder set by K27_VOREX_DOCUMENTS_DIR; the second without it, so
# the guides go to ~/Documents as the table has it. The second reuses the
# tree the first one built. The build tree, like everything else, stays in
# the scratch folder, removed at the end.
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: check-install.sh <source folder>" >&2; exit 2; }
source_dir=$(realpath "$1")

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vorex-install-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
home="$scratch/home"
documents="$scratch/documents"
build_dir="$scratch/build"
mkdir -p "$home" "$documents"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The README's table: the location of a row, and the second one of the guides' row.
readme_location() {
    local row=$1 which=${2:-1}
    grep -E "^\| *$row *\|" "$source_dir/README.md" | grep -o '`[^`]*`' | sed -n "${which}p" | tr -d '`'
}

vst3=$(readme_location VST3)
lv2=$(readme_location LV2)
standalone=$(readme_location Standalone)
user_guides=$(readme_location Guides 1)
preset_guides=$(readme_location Guides 2)
for location in "$vst3" "$lv2" "$standalone" "$user_guides" "$preset_guides"; do
    [ -n "$location" ] || { echo "FAIL: the README's install table is missing a location" >&2; exit 1; }
done
# ".../Preset Guides" sits beside the user guides.
preset_guides="$(dirname "$user_guides")/${preset_guides#.../}"

# The documents root the table writes as ~/Documents.
under() { # <documents root> <location>
    local root=$1 location=$2
    case "$location" in
        "~/Documents/"*) echo "$root/${location#\~/Documents/}" ;;
        "~/"*) echo "$home/${location#\~/}" ;;
        *) echo "$location" ;;
    esac
}

artefacts="$build_dir/Vorex_artefacts/Release"
guide_sources="$source_dir/docs/guides"

# What an install must have left: each location as the build made it.
check_install() { # <documents root>
    local root=$1
    local vst3_dir lv2_dir app users presets
    vst3_dir=$(under "$root" "$vst3")
    lv2_dir=$(under "$root" "$lv2")
    app=$(under "$root" "$standalone")
    users=$(under "$root" "$user_guides")
    presets=$(under "$root" "$preset_guides")

    if [ ! -d "$vst3_dir" ]; then
        fail "no VST3 at $vst3"
    else
        diff -r "$artefacts/VST3/$(basename "$vst3_dir")" "$vst3_dir" > /dev/null || fail "$vst3 is not the built VST3"
        [ -s "$vst3_dir/Contents/x86_64-linux/$(basename "$vst3_dir" .vst3).so" ] || fail "$vst3 holds no plug-in library"
    fi

    if [ ! -d "$lv2_dir" ]; then
        fail "no LV2 at $lv2"
    else
        diff -r "$artefacts/LV2/$(basename "$lv2_dir")" "$lv2_dir" > /dev/null || fail "$lv2 is not the built LV2"
        [ -s "$lv2_dir/manifest.ttl" ] || fail "$lv2 has no manifest"
    fi

    if [ ! -x "$app" ] || [ -d "$app" ]; then
        fail "no Standalone program at $standalone"
    else
        cmp -s "$artefacts/Standalone/$(basename "$app")" "$app" || fail "$standalone is not the built Standalone"
    fi

    for guide in "$users/K27 Vorex User Guide-EN.pdf" "$users/K27 Vorex User Guide-EN_D.pdf" \
                 "$presets/K27 Vorex Preset Guide-EN.pdf"; do
        if [ ! -f "$guide" ]; then
            fail "no guide ${guide#"$scratch"/}"
        else
            cmp -s "$guide_sources/$(basename "$guide")" "$guide" || fail "${guide#"$scratch"/} is not the committed guide"
        fi
    done
}

# Every file below the scratch folder, for the check that nothing else appears.
files_now() {
    (cd "$scratch" && find . -type f -o -type l | LC_ALL=C sort)
}

run_build_sh() { # <what this install is>
    local started=$SECONDS
    if ! (cd "$source_dir" && BUILD_DIR="$build_dir" ./build.sh) > "$scratch/build.log" 2>&1; then
        cat "$scratch/build.log" >&2
        echo "FAIL: ./build.sh failed ($1)" >&2
        exit 1
    fi
    echo "build.sh, $1: $((SECONDS - started)) s"
}

# Only the scratch folders stand for the user's: no other folder of the
# environment may point the framework or the tools elsewhere.
export HOME="$home"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_DOCUMENTS_DIR

# 1. Over an older install, next to another plug-in, with the user's own
#    files in the guide and preset folders.
doc_users=$(under "$documents" "$user_guides")
doc_presets=$(under "$documents" "$preset_guides")
mkdir -p "$(under "$documents" "$vst3")" "$(under "$documents" "$lv2")" "$home/.vst3/Other.vst3" \
         "$doc_users" "$doc_presets" "$(dirname "$doc_users")/Presets"
echo "from an older version" > "$(under "$documents" "$vst3")/stale.txt"
echo "from an older version" > "$(under "$documents" "$lv2")/stale.ttl"
echo "another plug-in" > "$home/.vst3/Other.vst3/keep.txt"
echo "my notes" > "$doc_users/notes.txt"
echo "my preset" > "$(dirname "$doc_users")/Presets/Mine.preset"
echo "an older guide" > "$doc_presets/K27 Vorex Preset Guide-EN.pdf"
before=$(files_now)

export K27_VOREX_DOCUMENTS_DIR="$documents"
run_build_sh "from an empty build folder"
check_install "$documents"

for kept in "$home/.vst3/Other.vst3/keep.txt" "$doc_users/notes.txt" "$(dirname "$doc_users")/Presets/Mine.preset"; do
    [ -f "$kept" ] || fail "build.sh removed ${kept#"$scratch"/}"
done
[ "$(cat "$doc_users/notes.txt")" = "my notes" ] || fail "build.sh changed the user's notes in the guide folder"
[ "$(cat "$(dirname "$doc_users")/Presets/Mine.preset")" = "my preset" ] || fail "build.sh changed the user's preset"

# Nothing beyond the installed files: the listing before, less the older
# install's leftovers, plus what the install put there.
installed_guides=("$doc_users/K27 Vorex User Guide-EN.pdf" "$doc_users/K27 Vorex User Guide-EN_D.pdf"
                  "$doc_presets/K27 Vorex Preset Guide-EN.pdf")
expected=$( (echo "$before" | grep -v -e '/stale\.'
             cd "$scratch" && find "./home/${vst3#\~/}" "./home/${lv2#\~/}" "./home/${standalone#\~/}" -type f -o -type l
             for guide in "${installed_guides[@]}"; do echo "./${guide#"$scratch"/}"; done) | LC_ALL=C sort -u)
# Beside the build tree, a compiler cache may appear in the home when one is
# set up. And a fresh build runs the framework's LV2 manifest step, which
# loads the plug-in as a user's host would: it creates its "Default" preset,
# and the framework's look-up of the desktop theme (gsettings) creates
# dconf's cache file.
default_preset="$(dirname "$doc_users")/Presets/Default.Vorexpreset"
after=$(files_now | grep -v -x -F -e "./build.log" -e "./home/.cache/dconf/user" -e "./${default_preset#"$scratch"/}" |
            grep -v -e '^\./build/' -e '^\./home/\.cache/ccache/')
if [ "$after" != "$expected" ]; then
    fail "build.sh wrote other files:"
    diff <(echo "$expected") <(echo "$after") >&2 || true
fi

# 2. Again, without a documents folder set: the guides go to ~/Documents.
unset K27_VOREX_DOCUMENTS_DIR
run_build_sh "again in the same tree"
check_install "$home/Documents"

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) of the install failed" >&2
    exit 1
fi
echo "build.sh installed every format and guide where the README says"
