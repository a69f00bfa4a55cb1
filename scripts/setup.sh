#!/usr/bin/env bash
# Installs what building, running and testing Reelmill need (Debian packages only).
# Safe to run again: it does nothing when everything is present.
set -euo pipefail

packages=(
  cmake ninja-build
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
  googletest
  wine wine64 fonts-wine fonts-liberation fonts-wqy-microhei
  xvfb xauth x11-utils imagemagick
  ffmpeg genisoimage lsdvd python3
  fp-utils-3.2.2 # chmcmd, the compiler of the help file
  python3-fonttools # takes the bitmaps out of Wine's bold Tahoma for the prefixes
  clang-format
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$package")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
