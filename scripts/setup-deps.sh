#!/usr/bin/env bash
# Installs the Debian packages Korvan needs to build, test and run, but only
# those that dpkg reports missing. Extra package names can be passed as
# arguments (make fuzz passes the clang tool chain).
set -euo pipefail

packages=(
  cmake g++ ninja-build make pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libsqlite3-dev libgl-dev
  libbenchmark-dev
  fonts-dejavu-core fonts-liberation fonts-jetbrains-mono fonts-noto-color-emoji
  poppler-utils
  clang-format-14
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

su_hint() {
  echo "These packages are missing: ${missing[*]}" >&2
  echo "Install them with (asks for the root password):" >&2
  echo "  su -c 'apt-get update && apt-get install -y --no-install-recommends ${missing[*]}'" >&2
  exit 1
}

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || su_hint
  sudo=(sudo)
fi
echo "Installing missing packages: ${missing[*]}"
# Asked first, so that a user whom sudo turns away (not in sudoers, wrong
# password) learns the other way in, not only sudo's refusal.
[ ${#sudo[@]} -eq 0 ] || sudo -v || su_hint
# "env" carries the variable through sudo, which drops it when set in front.
# A fresh machine has no package lists yet.
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
