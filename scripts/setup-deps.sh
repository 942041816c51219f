#!/usr/bin/env bash
# Installs the Debian packages Korvan needs to build, test and run, but only
# those that dpkg reports missing. Extra package names can be passed as
# arguments (make fuzz passes the clang tool chain).
set -euo pipefail

packages=(
  cmake g++ ninja-build make pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libsqlite3-dev libgl-dev
  libbenchmark-dev
  fonts-dejavu-core fonts-liberation fonts-jetbrains-mono
  poppler-utils
  clang-format-14
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    sudo="sudo"
  else
    echo "These packages are missing and this user is not root and has no sudo: ${missing[*]}" >&2
    exit 1
  fi
fi
# A fresh machine has no package lists yet.
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
