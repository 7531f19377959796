#!/usr/bin/env bash
# Checks that every C++ file of the repository (bench/ and tests/ included) is laid out as
# the repository's .clang-format says. Prints the files that are not and fails; fix them
# with `clang-format -i FILE...`.
set -euo pipefail
cd "$(dirname "$0")/.."

command -v clang-format >/dev/null || {
  echo "clang-format is missing: run scripts/setup.sh" >&2
  exit 1
}

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # Tracked and new files, without what .gitignore leaves out (the build folders).
  list() { git ls-files -z -co --exclude-standard -- '*.cpp' '*.h' '*.cc' '*.hpp'; }
else
  list() {
    find . \( -path './build*' -o -path './.git' -o -name node_modules \) -prune -o \
      -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.cc' -o -name '*.hpp' \) -print0
  }
fi

unformatted=$(list | xargs -0 -r -P "$(nproc)" -n 16 sh -c '
  for file; do
    [ -f "$file" ] || continue
    clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || echo "$file"
  done' sh | sort)

if [[ -n "$unformatted" ]]; then
  echo "clang-format: these files are not formatted (run clang-format -i on them):" >&2
  sed 's/^/  /' <<<"$unformatted" >&2
  exit 1
fi
echo "clang-format: every C++ file is formatted"
