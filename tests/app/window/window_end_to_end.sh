#!/usr/bin/env bash
# The program as a user starts it: vellamor on a generated 10k-transaction workspace under a
# virtual X server starts, shows its window, and quits cleanly (status 0, within a while)
# when the window is asked to close. Waits generously; speed belongs to the benchmarks.
#
#   window_end_to_end.sh VELLAMOR VELLAMOR_GEN
set -uo pipefail
vellamor=$1
generator=$2
here=$(cd "$(dirname "$0")" && pwd)

if ! command -v Xvfb >/dev/null || ! command -v xwininfo >/dev/null; then
  echo "window_end_to_end: needs Xvfb and xwininfo (scripts/setup.sh installs them)" >&2
  exit 1
fi

work=$(mktemp -d)
cleanup() {
  [[ -n "${app:-}" ]] && kill "$app" 2>/dev/null
  [[ -n "${server:-}" ]] && kill "$server" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "window_end_to_end: $*" >&2
  [[ -s "$work/app.log" ]] && sed 's/^/  app: /' "$work/app.log" >&2
  exit 1
}

"$generator" --transactions 10k "$work/workspace" >/dev/null || fail "could not generate the workspace"
mkdir -p "$work/config" "$work/runtime" && chmod 700 "$work/runtime"

Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
server=$!
for _ in $(seq 300); do [[ -s "$work/display" ]] && break; sleep 0.1; done
[[ -s "$work/display" ]] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"

export VELLAMOR_WORKSPACE="$work/workspace" XDG_CONFIG_HOME="$work/config" \
  XDG_RUNTIME_DIR="$work/runtime" VELLAMOR_MEMORY_KEYCHAIN=1 VELLAMOR_NO_ICLOUD=1 \
  QT_QPA_PLATFORM=xcb LANG=C.UTF-8
unset QT_QUICK_BACKEND
"$vellamor" >"$work/app.log" 2>&1 &
app=$!

window=""
for _ in $(seq 600); do
  kill -0 "$app" 2>/dev/null || fail "vellamor ended before showing its window"
  info=$(xwininfo -name Vellamor 2>/dev/null) || true
  if grep -q "Map State: IsViewable" <<<"$info"; then
    window=$(awk '/Window id:/ {print $4; exit}' <<<"$info")
    break
  fi
  sleep 0.1
done
[[ -n "$window" ]] || fail "no window titled Vellamor within 60 s"
echo "window_end_to_end: window $window is up"

python3 "$here/close_window.py" "$window" || fail "could not ask the window to close"
for _ in $(seq 300); do
  kill -0 "$app" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$app" 2>/dev/null; then
  fail "vellamor still runs 30 s after its window was asked to close"
fi
wait "$app"
status=$?
app=""
[[ $status -eq 0 ]] || fail "vellamor ended with status $status"
echo "window_end_to_end: closed cleanly"
