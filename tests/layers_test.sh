#!/usr/bin/env bash
# The layer check passes on the tree as it is and fails, naming the file, on a
# copy of it with one include planted a layer too high and one page including
# another.
set -euo pipefail
root=$1
check="$root/scripts/check-layers.sh"

"$check" "$root"

copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
cp -r "$root/src" "$root/tests" "$copy/"
echo '#include "plots/modelplots.h"' >>"$copy/src/sim/pp.h"
echo '#include "entry/tswizard.h"' >>"$copy/src/library/driverlistwidget.cpp"
if out=$("$check" "$copy" 2>&1); then
  echo "the planted includes passed the layer check" >&2
  exit 1
fi
grep -qF 'src/sim/pp.h: sim may not include plots/modelplots.h (plots is a layer above sim)' <<<"$out"
grep -qF 'src/library/driverlistwidget.cpp: the library page may not include entry/tswizard.h' <<<"$out"
