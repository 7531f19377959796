#!/usr/bin/env bash
# The desktop entry the build installs, as desktop-file-validate (desktop-file-utils) reads
# it: no error, no warning, no hint. Skipped (status 77) where the validator is not
# installed.
#
#   validate_desktop_entry.sh ENTRY
set -uo pipefail
entry=$1
if ! command -v desktop-file-validate > /dev/null; then
  echo "desktop-file-validate is not installed; skipped"
  exit 77
fi
said=$(desktop-file-validate "$entry" 2>&1)
status=$?
if [ "$status" -ne 0 ] || [ -n "$said" ]; then
  echo "$said"
  echo "desktop-file-validate: status $status"
  exit 1
fi
