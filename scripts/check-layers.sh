#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own, or when
# a page includes another page. The libraries' link lines catch most of this,
# but a header-only use of an upper layer compiles and links quietly, so the
# include lines themselves are checked.
#
# Layers, lowest first; the three pages share one rank and may not include one
# another, apart from the one use the layout needs: the enclosure page shows
# the library's detail sheet.
#
# Usage: scripts/check-layers.sh [ROOT]   (ROOT defaults to the checkout)
set -euo pipefail

root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

rank_of() {
  case "$1" in
    data) echo 0 ;;
    sim) echo 1 ;;
    ui) echo 2 ;;
    plots) echo 3 ;;
    enclosure | library | entry) echo 4 ;;
    app) echo 5 ;;
    *) echo "" ;;
  esac
}

is_page() { case "$1" in enclosure | library | entry) return 0 ;; *) return 1 ;; esac; }

allowed_between_pages() {
  # $1 including layer, $2 included path
  [ "$1" = enclosure ] && [ "$2" = library/driverdetailwidget.h ]
}

# The quoted, layer-qualified includes of one file: "dir/name.h" per line.
includes_of() {
  sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z]*\/[^"]*\)".*/\1/p' "$1"
}

# tests/support headers are shared by the tests of every layer, so a test is
# judged by what the support headers it includes reach in turn.
declare -A seen
reach() {
  local file=$1 inc
  while IFS= read -r inc; do
    case "$inc" in
      support/*)
        if [ -z "${seen[$inc]:-}" ] && [ -f "tests/$inc" ]; then
          seen[$inc]=1
          reach "tests/$inc"
        fi
        ;;
      *) echo "$inc" ;;
    esac
  done < <(includes_of "$file")
}

status=0
check_tree() {
  local top=$1 layer file inc dir mine theirs
  for dir in "$top"/*/; do
    [ -d "$dir" ] || continue
    layer=$(basename "$dir")
    mine=$(rank_of "$layer")
    [ -n "$mine" ] || continue
    while IFS= read -r -d '' file; do
      seen=()
      while IFS= read -r inc; do
        theirs=$(rank_of "${inc%%/*}")
        [ -n "$theirs" ] || continue
        if [ "$theirs" -gt "$mine" ]; then
          echo "$file: $layer may not include $inc (${inc%%/*} is a layer above $layer)" >&2
          status=1
        elif [ "$theirs" -eq "$mine" ] && [ "${inc%%/*}" != "$layer" ] && is_page "$layer" &&
          ! allowed_between_pages "$layer" "$inc"; then
          echo "$file: the $layer page may not include $inc (pages do not include one another)" >&2
          status=1
        fi
      done < <(reach "$file" | sort -u)
    done < <(find "$dir" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
  done
}

check_tree src
[ -d tests ] && check_tree tests

if [ "$status" -ne 0 ]; then
  echo "Layer check failed: each folder under src/ may include only the layers listed before it in README.md." >&2
fi
exit "$status"
