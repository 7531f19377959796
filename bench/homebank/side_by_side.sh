#!/usr/bin/env bash
# The window bench with HomeBank beside vellamor: both started afresh under the same private
# Xvfb, round by round, on the same generated workspaces (HomeBank's file converted from
# each by xhb_from_workspace.py, untimed). HomeBank comes from Debian (`apt-get install
# homebank`); this script does not install it.
#
#   bench/homebank/side_by_side.sh [--runs N] [--sizes 10k,100k]    (BUILD=build by default)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${BUILD:-build}
if ! command -v homebank >/dev/null; then
  echo "side_by_side: needs HomeBank (apt-get install homebank)" >&2
  exit 1
fi
cmake --build "$build" -j 3 --target vellamor_window_bench
exec "$build/bench/vellamor_window_bench" --runs 6 "$@" \
  --beside HomeBank 'homebank {folder}/ledger.xhb' \
  --prepare "python3 $here/xhb_from_workspace.py {workspace} {folder}/ledger.xhb"
