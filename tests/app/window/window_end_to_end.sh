#!/usr/bin/env bash
# The program as a user starts it, under a virtual X server, on a generated 10k-transaction
# workspace: the window comes up showing that the workspace is loading, or its accounts when
# the read was quicker than the window (never the invitation to connect a first account),
# then shows the workspace's accounts with the app's icon on the window, and quits cleanly
# (status 0, within a while) when asked to close. Then the same workspace with a damaged
# transactions.json: the window shows the store's sentence, again without the invitation,
# and the log line reaches standard error where no journal listens. Last, SIGTERM and
# Ctrl+Q each end the window within seconds while a worker hangs (a bank sync waiting for
# the workspace's lock, which another program holds; a read of a named pipe in place of
# transactions.json), leaving the workspace as it was.
#
# What the window shows is read from its own probe (WindowProbe: the visible texts of each
# frame that differs from the last, one line each on standard error). Waits generously;
# speed belongs to the benchmarks.
#
#   window_end_to_end.sh VELLAMOR VELLAMOR_GEN
set -uo pipefail
vellamor=$1
generator=$2
here=$(cd "$(dirname "$0")" && pwd)
loading="Loading your workspace…"
invitation="Connect your first account"
probe="vellamor.window.shows: "

if ! command -v Xvfb >/dev/null || ! command -v xwininfo >/dev/null ||
  ! command -v xprop >/dev/null || ! command -v xdotool >/dev/null; then
  echo "window_end_to_end: needs Xvfb, xwininfo, xprop and xdotool (scripts/setup.sh installs them)" >&2
  exit 1
fi

work=$(mktemp -d)
cleanup() {
  [[ -n "${app:-}" ]] && kill -9 "$app" 2>/dev/null
  [[ -n "${holder:-}" ]] && kill "$holder" 2>/dev/null
  [[ -n "${server:-}" ]] && kill "$server" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
log=""
fail() {
  echo "window_end_to_end: $*" >&2
  [[ -n "$log" && -s "$log" ]] && cut -c1-400 "$log" | sed 's/^/  app: /' >&2
  [[ -s "$work/xvfb.log" ]] && cut -c1-400 "$work/xvfb.log" | sed 's/^/  Xvfb: /' >&2
  exit 1
}

"$generator" --transactions 10k "$work/workspace" >/dev/null || fail "could not generate the workspace"
cp -a "$work/workspace" "$work/generated"
mkdir -p "$work/config" "$work/runtime" && chmod 700 "$work/runtime"
# Names the sidebar gives the visible accounts, one a line.
python3 - "$work/workspace/workspace.json" >"$work/accounts" <<'PY' || fail "could not list the accounts"
import json, sys
for account in json.load(open(sys.argv[1]))["accounts"]:
    if not account.get("hidden"):
        print(account.get("nickname") or account["name"])
PY

# -noreset: the server resets whenever its last client leaves (each xwininfo below, the
# first window's quit), and a program connecting during a reset is turned away.
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp -noreset 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
server=$!
for _ in $(seq 300); do [[ -s "$work/display" ]] && break; sleep 0.1; done
[[ -s "$work/display" ]] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"

export VELLAMOR_WORKSPACE="$work/workspace" XDG_CONFIG_HOME="$work/config" \
  XDG_RUNTIME_DIR="$work/runtime" VELLAMOR_MEMORY_KEYCHAIN=1 VELLAMOR_NO_ICLOUD=1 \
  QT_QPA_PLATFORM=xcb LANG=C.UTF-8 QT_FORCE_STDERR_LOGGING=1 \
  QT_LOGGING_RULES="vellamor.window.shows.debug=true"
unset QT_QUICK_BACKEND

# What the window showed so far, one frame a line, into $work/shown (a file, so that a
# reader that stops early breaks no pipe).
shown() { grep -F "$probe" "$log" | cut -c$((${#probe} + 1))- >"$work/shown"; }

# Starts vellamor with its output in $1 and waits for its window; sets app and window.
start() {
  log=$1
  "$vellamor" >"$log" 2>&1 &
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
}

# Waits up to 60 s for `check` (a function of the shown lines on standard input) to pass.
await() {
  local check=$1 what=$2
  for _ in $(seq 600); do
    shown
    "$check" <"$work/shown" && return 0
    kill -0 "$app" 2>/dev/null || fail "vellamor ended while waiting for $what"
    sleep 0.1
  done
  fail "the window did not show $what within 60 s"
}

# Expects vellamor to end with status 0 within $2 seconds after $1 (what asked it to).
ends() {
  for _ in $(seq $(($2 * 10))); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$app" 2>/dev/null && fail "vellamor still runs $2 s after $1"
  wait "$app"
  local status=$?
  app=""
  [[ $status -eq 0 ]] || fail "vellamor ended with status $status after $1"
}

# Asks the window to close and expects a clean end.
close() {
  python3 "$here/close_window.py" "$window" || fail "could not ask the window to close"
  ends "its window was asked to close" 30
}

# A frame that names at least three of the workspace's accounts.
accountsShown() {
  while IFS= read -r line; do
    local found=0
    while IFS= read -r name; do
      [[ "$line" == *"$name"* ]] && found=$((found + 1))
    done <"$work/accounts"
    ((found >= 3)) && return 0
  done
  return 1
}
failureShown() { grep -qF "Could not read the store: "; }
# The window carries the app's icon (xprop draws the first, 16 × 16, entry).
iconSet() { xprop -id "$window" -len 8 _NET_WM_ICON 2>/dev/null | grep -qF "Icon (16 x 16)"; }

# The store is read while the window is built: the first frame says the workspace is loading,
# or shows the accounts already.
start "$work/full.log"
await accountsShown "the workspace's accounts"
first=$(head -n1 "$work/shown")
[[ "$first" == *"$loading"* ]] || accountsShown <<<"$first" ||
  fail "the first frame showed neither \"$loading\" nor the accounts"
grep -qF "$invitation" "$work/shown" && fail "a full workspace showed \"$invitation\""
for _ in $(seq 300); do iconSet && break; sleep 0.1; done
iconSet || fail "the window has no icon"
close
echo "window_end_to_end: the accounts replaced the loading state; closed cleanly"

printf '[{ not json' >"$work/workspace/transactions.json"
start "$work/damaged.log"
await failureShown "the store's sentence for a damaged workspace"
grep -qF "$invitation" "$work/shown" && fail "a damaged workspace showed \"$invitation\""
# Where no journal listens, the log line reaches standard error instead.
if [[ ! -S /run/systemd/journal/socket ]]; then
  grep -vF "$probe" "$log" >"$work/stderr"
  grep -qF ": Could not read the store: " "$work/stderr" ||
    fail "the log line of the failed read did not reach standard error"
fi
close
echo "window_end_to_end: a damaged workspace showed its sentence; closed cleanly"

# What the workspace holds: each entry's type and, for files, content.
inventory() {
  (cd "$VELLAMOR_WORKSPACE" && find . -printf '%p %y\n' | sort &&
    find . -type f -exec sha256sum {} + | sort)
}
# Asks the app to quit ("SIGTERM" or "Ctrl+Q") and expects a clean end within 20 s,
# generous for a loaded machine: a hang never ends at all.
quit() {
  if [[ $1 == SIGTERM ]]; then
    kill -TERM "$app"
  else
    xdotool windowfocus --sync "$window" key ctrl+q 2>/dev/null || fail "could not type Ctrl+Q"
  fi
  ends "$1" 20
}
# A worker waits for the lock file, which the holder keeps: the kernel lists the wait.
syncWaitsForTheLock() {
  local inode
  inode=$(stat -c %i "$VELLAMOR_WORKSPACE/.vellamor.lock") || return 1
  grep -qE -- "-> .*:$inode " /proc/locks
}

for how in SIGTERM Ctrl+Q; do
  # A bank sync is due at start; another program holds the workspace's lock for good.
  rm -rf "$work/workspace" && cp -a "$work/generated" "$work/workspace"
  : >"$work/workspace/.vellamor.lock"
  python3 -c 'import fcntl, os, sys, time
fd = os.open(sys.argv[1], os.O_RDWR)
fcntl.lockf(fd, fcntl.LOCK_EX)
print("held", flush=True)
time.sleep(3600)' "$work/workspace/.vellamor.lock" >"$work/holder" &
  holder=$!
  for _ in $(seq 300); do [[ -s "$work/holder" ]] && break; sleep 0.1; done
  [[ -s "$work/holder" ]] || fail "could not hold the workspace's lock"
  before=$(inventory)
  start "$work/locked.log"
  for _ in $(seq 600); do syncWaitsForTheLock && break; sleep 0.1; done
  syncWaitsForTheLock || fail "no bank sync waited for the lock within 60 s"
  quit "$how"
  kill "$holder" && wait "$holder" 2>/dev/null
  holder="" && rm "$work/holder"
  [[ "$(inventory)" == "$before" ]] || fail "the workspace changed after $how with a sync waiting"
  echo "window_end_to_end: $how ended the window while a sync waited for the workspace's lock"

  # A named pipe nobody writes to in place of the transactions.
  rm -rf "$work/workspace" && cp -a "$work/generated" "$work/workspace"
  rm "$work/workspace/transactions.json" && mkfifo "$work/workspace/transactions.json"
  before=$(inventory)
  start "$work/pipe.log"
  sleep 2
  quit "$how"
  [[ "$(inventory)" == "$before" ]] || fail "the workspace changed after $how with a pipe for a file"
  echo "window_end_to_end: $how ended the window with a pipe in place of transactions.json"
done
