#!/usr/bin/env bash
# Frames that draw only what changed, in a real window: starts an Xvfb of its own, runs the
# application through the SDL backend on a demo volume with a list long enough to scroll,
# scrolls it with the wheel, moves the pointer over rows and clicks one, and takes a screenshot
# of the window. Then it does the same in a second run whose every frame is drawn whole
# (PLATFORM_FULL_FRAMES=1) and checks that the two screenshots are the same to the pixel
# (compare -metric AE gives 0).
#   incremental_frames.sh APP SOURCE_DIR [OUTPUT_DIR]
set -euo pipefail

app=${1:?usage: incremental_frames.sh APP SOURCE_DIR [OUTPUT_DIR]}
src=${2:?usage: incremental_frames.sh APP SOURCE_DIR [OUTPUT_DIR]}
out=${3:-$PWD/e2e-incremental}
mkdir -p "$out"
rm -rf "$out"/*.png "$out"/*.log "$out"/*.err "$out/demo"
source "$(dirname "$0")/lib.sh"
command -v compare >/dev/null || fail "compare is missing (scripts/setup installs it)"

# The demo volume with 30 more applications, so that the list scrolls.
"$src/scripts/make-demo-volume" "$out/demo" >/dev/null
for n in $(seq 10 39); do
  bundle="$out/demo/volume/Applications/Extra $n.app/Contents"
  mkdir -p "$bundle/MacOS"
  cat >"$bundle/Info.plist" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>CFBundleName</key><string>Extra $n</string>
<key>CFBundleIdentifier</key><string>test.extra$n</string>
<key>CFBundleShortVersionString</key><string>1.$n</string></dict></plist>
EOF
  head -c $((1000 * n)) /dev/zero >"$bundle/MacOS/main"
done

# Waits until two screenshots of the window ($1 names them) half a second apart are the same
# (the scan, the sizes and the icons in, nothing moving), for at most 20 seconds.
settled() {
  local a="$out/$1-a.png" b="$out/$1-b.png" i
  for i in $(seq 40); do
    import -display "$DISPLAY" -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$a"
    sleep 0.5
    import -display "$DISPLAY" -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$b"
    [[ $(compare -metric AE "$a" "$b" null: 2>&1 || true) == 0 ]] && return 0
  done
  fail "the window kept changing ($1)"
}

# Runs the application (with the environment given as arguments), scrolls, hovers and clicks,
# and saves a screenshot of its window as "$out/$1.png".
run_and_shoot() {
  local name=$1
  shift
  env "$@" UNINSTALLER_ROOT="$out/demo/volume" HOME="$out/demo/home" "$app" \
    >"$out/app-$name.log" 2>"$out/app-$name.err" </dev/null &
  app_pid=$!
  app_pids="$app_pids $app_pid"
  local id="" _
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --class '^uninstaller$' 2>/dev/null | head -n1) && [[ -n $id ]] && break
    kill -0 "$app_pid" 2>/dev/null || fail "the application ended early ($name)"
    sleep 0.1
  done
  [[ -n $id ]] || fail "no window of the application ($name)"
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$id")"
  settled "$name-start"
  # Over the list (rows from 248 points below the window's top).
  xdotool mousemove --sync $((X + 640)) $((Y + 420))
  xdotool click --repeat 7 --delay 40 5
  sleep 0.3
  xdotool click --repeat 2 --delay 40 4
  sleep 0.3
  xdotool mousemove --sync $((X + 600)) $((Y + 330))
  xdotool click 1
  sleep 0.3
  xdotool mousemove --sync $((X + 620)) $((Y + 500))
  xdotool click --repeat 3 --delay 40 5
  # Past the overlay scroller's fade (1.5 s after the last scroll): two shots half a second apart
  # can agree before it starts, and the other run may be caught after it.
  sleep 2.5
  settled "$name-end" # everything drawn, the pointer resting over a row
  mv "$out/$name-end-b.png" "$out/$name.png"
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pids=""
}

run_and_shoot incremental PLATFORM_FULL_FRAMES=0
run_and_shoot whole PLATFORM_FULL_FRAMES=1
differing=$(compare -metric AE "$out/incremental.png" "$out/whole.png" "$out/difference.png" 2>&1 || true)
[[ $differing == 0 ]] ||
  fail "the window drawn a part at a time differs from whole frames in $differing pixels (see $out/difference.png)"
echo "ok: incremental frames show what whole frames show"
echo "e2e incremental frames: passed"
