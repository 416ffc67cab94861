#!/usr/bin/env bash
# How much CPU the Standalone uses at rest: open at the base size with no
# audio, first with its window shown, then minimised. Runs on a virtual X
# server of its own, with a temporary HOME and documents folder and no audio
# device.
#
#   bench/editor-at-rest.sh [path to the Standalone] [seconds per phase]
#
# Needs xvfb-run, xdotool and python3 (Debian: apt-get install xvfb xdotool python3).
set -euo pipefail

app=${1:-build/Vorex_artefacts/Release/Standalone/K27 Vorex}
seconds=${2:-20}

if [[ ! -x "$app" ]]; then
    echo "no Standalone at '$app' (build the Vorex_Standalone target first)" >&2
    exit 1
fi

if [[ -z "${VOREX_AT_REST_DISPLAY:-}" ]]; then
    exec env VOREX_AT_REST_DISPLAY=1 xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$0" "$app" "$seconds"
fi

scratch=$(mktemp -d)
app_pid=
cleanup()
{
    [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

# The virtual X server runs no window manager. This does what one does:
# "register" names the window-state property before any program starts (the
# server keeps names while no client is connected: -noreset),
# "minimise WINDOW" marks the window iconic and unmaps it.
x11()
{
    python3 - "$@" <<'PY'
import ctypes, ctypes.util, sys
x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong,
                              ctypes.c_int, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
x.XUnmapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
display = x.XOpenDisplay(None)
wm_state = x.XInternAtom(display, b"WM_STATE", 0)
if sys.argv[1] == "minimise":
    iconic = (ctypes.c_long * 2)(3, 0)  # IconicState, no icon window
    x.XChangeProperty(display, int(sys.argv[2]), wm_state, wm_state, 32, 0, iconic, 2)
    x.XUnmapWindow(display, int(sys.argv[2]))
x.XSync(display, 0)
PY
}

x11 register
mkdir -p "$scratch/home" "$scratch/documents"
: > "$scratch/no-alsa.conf"

# No audio: ALSA sees no devices, and no JACK server is found or started.
HOME="$scratch/home" K27_VOREX_DOCUMENTS_DIR="$scratch/documents" \
ALSA_CONFIG_PATH="$scratch/no-alsa.conf" JACK_NO_START_SERVER=1 JACK_DEFAULT_SERVER=vorex-at-rest-none \
    "$app" >/dev/null 2>&1 &
app_pid=$!

window=$(xdotool search --sync --onlyvisible --pid "$app_pid" --name "K27 Vorex" | head -n 1)
sleep 5 # past the editor's first second and the start-up repaints

ticks_per_second=$(getconf CLK_TCK)

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$app_pid/stat"; }

# Voluntary context switches of all threads: about one per wake-up.
wakeups() { cat /proc/"$app_pid"/task/*/status | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n }'; }

measure()
{
    local t0 w0 t1 w1
    t0=$(cpu_ticks); w0=$(wakeups)
    sleep "$seconds"
    t1=$(cpu_ticks); w1=$(wakeups)
    awk -v label="$1" -v t=$((t1 - t0)) -v w=$((w1 - w0)) -v hz="$ticks_per_second" -v s="$seconds" \
        'BEGIN { printf "%-10s %6.2f %% of a core, %6.1f wake-ups/s over %d s\n", label, 100 * t / hz / s, w / s, s }'
}

echo "window $(xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }'), no audio device"
measure "shown"

x11 minimise "$window"
sleep 2
[[ "$(xprop -id "$window" WM_STATE 2>/dev/null)" == *Iconic* ]] || echo "the window did not become iconic" >&2
measure "minimised"
