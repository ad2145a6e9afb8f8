#!/usr/bin/env bash
# Processor use of a drag under Xvfb, with the move-and-resize fixture:
#  - a move held with the pointer at rest for two seconds: the fixture's CPU
#    use (target: at most 2 % of one core) and the X server's;
#  - a move while the pointer keeps moving: passes per second.
# Usage: bench/drag_cpu.sh [PATH_TO_MR_FIXTURE]
# (default: build/tests/e2e/mr_fixture)
here=$(cd "$(dirname "$0")" && pwd)
fixture=${1:-$here/../build/tests/e2e/mr_fixture}
# shellcheck source=tests/e2e/harness.sh
source "$here/../tests/e2e/harness.sh"
[ -x "$fixture" ] || e2e_fail "no fixture at $fixture (build the mr_fixture target)"

ticks_per_second=$(getconf CLK_TCK)

# utime + stime of a process, in clock ticks.
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
now() { date +%s.%N; }
percent() { awk -v t="$1" -v hz="$ticks_per_second" -v s="$2" 'BEGIN { printf "%.1f", 100 * t / hz / s }'; }

export VORLEX_COUNT_PASSES=1
e2e_start_x
e2e_run "$fixture"
window=$(e2e_wait_window mr_fixture)
eval "$(xdotool getwindowgeometry --shell "$window")"
# The inner part of edit_move, at (20, 20) of the window.
press_x=$((X + 70))
press_y=$((Y + 31))

# 1. Held at rest, once the fixture has taken the press.
xdotool mousemove --sync "$press_x" "$press_y"
xdotool keydown ctrl mousedown 1
e2e_sync_input
app0=$(cpu_ticks "$E2E_APP_PID")
x0=$(cpu_ticks "$E2E_XVFB_PID")
t0=$(now)
sleep 2
app1=$(cpu_ticks "$E2E_APP_PID")
x1=$(cpu_ticks "$E2E_XVFB_PID")
t1=$(now)
xdotool mouseup 1 keyup ctrl
e2e_sync_input
elapsed=$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')

# 2. Moving: 400 steps of one pixel, 5 ms apart.
steps=()
for ((i = 0; i < 200; i++)); do
    steps+=(mousemove_relative -- 1 0 sleep 0.005 mousemove_relative -- -1 0 sleep 0.005)
done
xdotool mousemove --sync "$press_x" "$press_y"
app2=$(cpu_ticks "$E2E_APP_PID")
t2=$(now)
xdotool keydown ctrl mousedown 1 "${steps[@]}" mouseup 1 keyup ctrl
app3=$(cpu_ticks "$E2E_APP_PID")
t3=$(now)
moving=$(awk -v a="$t2" -v b="$t3" 'BEGIN { print b - a }')
e2e_sync_input

xdotool key Escape
e2e_wait_exit "$E2E_APP_PID" || e2e_fail "the fixture failed"

read -r _ _ rest_passes rest_ms < <(grep '^passes ' "$E2E_APP_OUT" | sed -n 1p)
read -r _ _ move_passes move_ms < <(grep '^passes ' "$E2E_APP_OUT" | sed -n 2p)

printf "pointer at rest, %.2f s:\n" "$elapsed"
echo "  fixture CPU: $(percent $((app1 - app0)) "$elapsed") % of one core (target <= 2 %)"
echo "  Xvfb CPU:    $(percent $((x1 - x0)) "$elapsed") % of one core"
echo "  passes/s:    $(awk -v p="$rest_passes" -v ms="$rest_ms" 'BEGIN { printf "%.0f", 1000 * p / ms }')"
echo "pointer moving (400 one-pixel steps, 5 ms apart):"
echo "  fixture CPU: $(percent $((app3 - app2)) "$moving") % of one core"
echo "  passes/s:    $(awk -v p="$move_passes" -v ms="$move_ms" 'BEGIN { printf "%.0f", 1000 * p / ms }') ($move_passes passes in $move_ms ms)"
