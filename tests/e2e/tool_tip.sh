#!/usr/bin/env bash
# Tool tips on a real window system: starts an Xvfb of its own, runs the application on a
# fresh demo volume through the SDL backend, opens the review dialog of the first row's trash
# button, rests the pointer on a file's row and finds the tip (its pale panel with dark
# text below and to the right of the pointer) in a screenshot, then moves the pointer off the
# rows and sees the tip gone; last the dialog is cancelled. Screenshots of every step.
#   tool_tip.sh APP SOURCE_DIR [OUTPUT_DIR]
set -euo pipefail

app=${1:?usage: tool_tip.sh APP SOURCE_DIR [OUTPUT_DIR]}
src=${2:?usage: tool_tip.sh APP SOURCE_DIR [OUTPUT_DIR]}
out=${3:-$PWD/e2e-tool-tip}
mkdir -p "$out"
rm -rf "$out"/*.png "$out"/app.log "$out"/app.err "$out/demo"
source "$(dirname "$0")/lib.sh"

start_on_demo_volume "$app" "$src"
echo "main window at $wx,$wy"

# The list's first row is 248 points below the window's top; it is there when its trash icon
# (1000 points from the left) is drawn, grey or green when the row is selected.
row0_y=$((wy + 248))
first_row_shown() {
  local grey green
  shot now
  grey=$(count_colour "$out/now.png" $((wx + 988)) $((row0_y - 12)) 24 24 160 164 166 40)
  green=$(count_colour "$out/now.png" $((wx + 988)) $((row0_y - 12)) 24 24 49 190 106 50)
  ((grey + green > 30))
}
wait_what="the applications list"
wait_for 20 first_row_shown
click $((wx + 1000)) "$row0_y"
wait_what="the review dialog of the first row"
wait_for 10 dialog_open
sleep 0.5
shot review

# The review's rows are 44 points high from y = 242: the group, its bundle, then its files.
# The pointer rests on the first file's row, whose tip is the file's full path; the panel's
# top-left lies 8 points right of and 20 below the pointer.
px=450 py=330
tip_pixels() { count_colour "$1" $((px + 8)) $((py + 20)) 200 14 250 247 230 4; }
text_pixels() { count_colour "$1" $((px + 8)) $((py + 20)) 200 14 25 25 25 60; }
tip_shows() {
  shot now
  (($(tip_pixels "$out/now.png") > 600))
}
tip_gone() {
  shot now
  (($(tip_pixels "$out/now.png") < 20))
}
tip_gone || fail "a tip shows before the pointer rested on a row"
xdotool mousemove --sync "$px" "$py"
wait_what="the tool tip of the file's row"
wait_for 5 tip_shows
cp "$out/now.png" "$out/tip.png"
n=$(text_pixels "$out/tip.png")
((n > 15)) || fail "the tip's panel shows but no text in it ($n dark pixels)"
echo "ok: the file's row shows its tool tip ($(tip_pixels "$out/tip.png") panel and $n text pixels)"

# Off the rows, on the dialog's headline: the tip goes.
xdotool mousemove --sync 640 150
wait_what="the tool tip to go when the pointer leaves the row"
wait_for 5 tip_gone
cp "$out/now.png" "$out/tip-gone.png"
echo "ok: the tip went with the pointer"

# Back on the row: it shows again, and a key takes it away.
xdotool mousemove --sync "$px" "$py"
wait_what="the tool tip again"
wait_for 5 tip_shows
xdotool key a
wait_what="the tool tip to go on a key"
wait_for 5 tip_gone
echo "ok: a key took the tip away"

click 810 537 # Cancel
wait_what="the review dialog to close"
dialog_closed() { ! dialog_open; }
wait_for 10 dialog_closed
kill -0 "$app_pid" 2>/dev/null || fail "the application ended early"
echo "screenshots: $out/*.png"
echo "e2e tool tip: passed"
