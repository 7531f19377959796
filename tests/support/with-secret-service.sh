#!/bin/sh
# Runs a command against a private, throw-away Secret Service: a session bus of its own
# (dbus-run-session) with gnome-keyring-daemon on it, whose "login" collection is created
# unlocked in a temporary home. The caller's keyring, bus and home are never touched.
# Exits with the command's status, or 1 with a message when the service cannot start.
#
#   tests/support/with-secret-service.sh COMMAND [ARG...]
set -eu

fail() {
  echo "with-secret-service: $*" >&2
  exit 1
}

[ "$#" -gt 0 ] || fail "usage: $0 COMMAND [ARG...]"
command -v dbus-run-session >/dev/null 2>&1 ||
  fail "dbus-run-session not found (Debian package dbus-daemon; scripts/setup.sh installs it)"
command -v gnome-keyring-daemon >/dev/null 2>&1 ||
  fail "gnome-keyring-daemon not found (Debian package gnome-keyring; scripts/setup.sh installs it)"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vellamor-secret-service.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
trap 'exit 130' INT TERM
mkdir -m 700 "$scratch/home" "$scratch/data" "$scratch/config" "$scratch/cache" "$scratch/runtime"

# A clean slate: no display (no prompts can appear), no path back to the caller's bus
# or keyring.
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS GNOME_KEYRING_CONTROL SSH_AUTH_SOCK
export HOME="$scratch/home" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" \
  XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/runtime" \
  VELLAMOR_TEST_SECRET_SERVICE=1

status=0
dbus-run-session -- sh -c '
  # --unlock reads the login password from standard input and creates the "login"
  # collection (the default one) with it; an empty line gives an empty password.
  # The daemon forks and returns once it serves the bus; it leaves with the bus.
  if ! printf "\n" | gnome-keyring-daemon --unlock --components=secrets >/dev/null; then
    echo "with-secret-service: gnome-keyring-daemon did not start" >&2
    exit 1
  fi
  "$@"
' with-secret-service "$@" || status=$?
exit "$status"
