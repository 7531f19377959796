#!/usr/bin/env bash
# Removes what `make install` wrote: each file of the install manifest cmake keeps in the
# build folder (absolute paths, one a line), then the program's own library folder
# (lib/vellamor) once it is empty. The folders it shares with other programs (bin,
# share/applications, the icon theme's) stay. A file already gone is no error, so it can run
# again. Needs the rights the install had: root for /usr/local.
#
#   uninstall.sh MANIFEST
set -uo pipefail

manifest=${1:?usage: uninstall.sh MANIFEST}
if [[ ! -f $manifest ]]; then
  echo "uninstall: $manifest is missing: nothing was installed from this build folder (or it was cleaned)." >&2
  echo "uninstall: see the README's \"Uninstalling\" for the files an install writes." >&2
  exit 1
fi

status=0
module_folder=""
while IFS= read -r file || [[ -n $file ]]; do
  [[ -n $file ]] || continue
  [[ $file == */libvellamor-core.so ]] && module_folder=$(dirname -- "$file")
  if [[ -e $file || -L $file ]]; then
    if rm -f -- "$file"; then echo "removed $file"; else status=1; fi
  fi
done <"$manifest"

if [[ -n $module_folder && -d $module_folder ]]; then
  rmdir --ignore-fail-on-non-empty -- "$module_folder" || status=1
  [[ -d $module_folder ]] || echo "removed $module_folder"
fi
exit "$status"
