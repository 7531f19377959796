#!/bin/sh
# Runs the MCP client tests against a built vellamor.
#   run-tests.sh SOURCE_DIR WORK_DIR VELLAMOR
# Installs the client's locked packages into WORK_DIR (again only when the lock file
# changed), copies the tests beside them and runs them with node's test runner.
set -eu
src=$1
work=$2
vellamor=$3

if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  echo "mcp-client: node and npm are needed; scripts/setup.sh installs them" >&2
  exit 1
fi

mkdir -p "$work"
if [ ! -d "$work/node_modules" ] || ! cmp -s "$src/package-lock.json" "$work/package-lock.json"; then
  rm -rf "$work/node_modules"
  cp "$src/package.json" "$src/package-lock.json" "$work/"
  (cd "$work" && npm ci --prefer-offline --no-audit --no-fund --loglevel=error)
fi
cp "$src"/*.mjs "$work/"
cd "$work"
export VELLAMOR_BIN="$vellamor"
exec node --test ./*.test.mjs
