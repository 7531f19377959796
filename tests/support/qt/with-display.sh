#!/usr/bin/env bash
# Runs a command the way a user's desktop draws it: on a private virtual X display, where
# Qt Quick renders through its scene graph with Mesa's software OpenGL. Without Xvfb (or
# when it will not start) the command runs on the offscreen platform with Qt Quick's
# software renderer instead, so pictures are still written on machines without OpenGL.
#
# Frames are drawn on the test's own thread (the basic render loop). Qt Quick Test's
# waitForRendering() spies on frameSwapped through a direct connection, and the threaded
# loop emits that signal on its render thread: a frame ending just as the wait returns runs
# the spy after it is gone, which crashed the render thread now and then under load.
#
#   with-display.sh COMMAND [ARGUMENT...]
set -uo pipefail

run_offscreen() {
  export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
  exec "$@"
}

command -v Xvfb >/dev/null 2>&1 || run_offscreen "$@"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# -displayfd picks a free display number and reports it: no race with other runs.
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp -noreset 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
server=$!
for _ in $(seq 100); do
  [[ -s "$work/display" ]] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
if [[ ! -s "$work/display" ]]; then
  kill "$server" 2>/dev/null
  echo "with-display: Xvfb did not start; drawing offscreen without OpenGL" >&2
  rm -rf "$work"
  run_offscreen "$@"
fi

export DISPLAY=":$(head -n1 "$work/display")" QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1 \
  QSG_RENDER_LOOP=basic
unset QT_QUICK_BACKEND
"$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $status
