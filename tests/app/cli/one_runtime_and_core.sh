#!/usr/bin/env bash
# one_runtime_and_core.sh PROGRAM WINDOW_MODULE CORE
#
# The program and the window's module each load the system's shared libstdc++ and the core
# CORE (the same file), and the module defines none of the core's own functions: a copy of
# the core inside it would have state (hooks, loaded libraries) the program never sees.
set -uo pipefail
program=$1 module=$2 core=$3
fail() {
  echo "one_runtime_and_core: $*" >&2
  exit 1
}
core_path=$(realpath "$core")
for file in "$program" "$module"; do
  libraries=$(ldd "$file") || fail "ldd $file failed"
  grep -q 'libstdc++\.so\.6 => /' <<<"$libraries" || fail "$file does not load the shared libstdc++"
  loaded=$(awk '$1 == "libvellamor-core.so" {print $3}' <<<"$libraries")
  [[ -n $loaded && $(realpath "$loaded") == "$core_path" ]] ||
    fail "$file does not load $core_path (ldd: ${loaded:-nothing})"
done
# The core's exported functions defined in its own code (T: neither inline nor templates,
# which every user of a header compiles), against every function the module defines.
copies=$(comm -12 <(nm -D --defined-only "$core" | awk '$2 == "T" {print $3}' | sort -u) \
  <(nm --defined-only "$module" | awk '$2 == "T" || $2 == "t" {print $3}' | sort -u))
if [[ -n $copies ]]; then
  fail "the window's module holds $(wc -l <<<"$copies") of the core's functions, e.g.
$(head -5 <<<"$copies")"
fi
