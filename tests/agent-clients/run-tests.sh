#!/bin/sh
# Runs the real agent clients against the files Vellamor writes.
#   run-tests.sh SOURCE_DIR WORK_DIR VELLAMOR WRITE_AGENT_FILES
# Installs the clients' locked packages into WORK_DIR (again only when the lock file
# changed) and runs the tests with node's test runner. Without the registry the packages
# cannot come, and the test is skipped (status 77) with a message saying so.
set -eu
src=$1
work=$2
vellamor=$3
writer=$4

if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  echo "agent-clients: node and npm are needed; scripts/setup.sh installs them" >&2
  exit 1
fi

mkdir -p "$work"
if [ ! -d "$work/node_modules" ] || ! cmp -s "$src/package-lock.json" "$work/package-lock.json"; then
  rm -rf "$work/node_modules" "$work/package-lock.json"
  cp "$src/package.json" "$src/package-lock.json" "$work/"
  # Bounded, so an unreachable registry skips in minutes instead of npm's own retry times.
  if ! (cd "$work" && timeout 300 npm ci --prefer-offline --no-audit --no-fund \
    --loglevel=error --fetch-timeout=30000 --fetch-retries=1 --fetch-retry-maxtimeout=10000); then
    rm -rf "$work/node_modules" "$work/package-lock.json"
    echo "agent-clients: SKIPPED: the agent clients could not be installed from the npm registry (offline?)" >&2
    exit 77
  fi
fi
cp "$src"/*.mjs "$work/"
cd "$work"
export VELLAMOR_BIN="$vellamor" WRITE_AGENT_FILES="$writer"
exec node --test ./*.test.mjs
