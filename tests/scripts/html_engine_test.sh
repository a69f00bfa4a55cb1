#!/usr/bin/env bash
# The environment of the scripts' Wine processes leaves Wine's HTML engine (mshtml) on exactly when
# Wine can load its Gecko: installed in the prefix, unpacked or as the installer in a shared Gecko
# folder, or as the installer in Wine's download cache. Everywhere else the engine stays off, since
# Wine would offer to download Gecko. The Gecko folders here are made up; this Wine's own HTML
# engine must name the Gecko it loads.
# Usage: html_engine_test.sh <scripts/common.sh>
set -u
common="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A stand-in for Wine's HTML engine library that loads the Gecko of version 9.8.7.
printf 'MZ\0\0/usr/share/wine/gecko/wine-gecko-9.8.7-x86_64\0\0' > "$work/mshtml.dll"
name=wine-gecko-9.8.7-x86_64

# Prints the overrides the scripts give Wine once a case's folders are made, in a fresh shell
# that sources the scripts' environment with the case's build folder and Gecko folders.
overrides() {
  env -i PATH="$PATH" HOME="$work/home" XDG_CACHE_HOME="${XDG_CACHE_HOME_CASE:-}" \
    REELMILL_BUILD_DIR="$work/build" REELMILL_GECKO_FOLDERS="$work/shared $work/opt" \
    REELMILL_WINE_MSHTML="$work/mshtml.dll" \
    bash -c 'source "$1" && printf "%s" "$WINEDLLOVERRIDES"' overrides "$common"
}

check() {
  local what="$1" expected="$2" got
  got=$(overrides)
  if [ "$got" = "$expected" ]; then
    echo "ok: $what: $got"
  else
    echo "FAILED: $what: WINEDLLOVERRIDES is '$got', expected '$expected'"
    failures=$((failures + 1))
  fi
}

reset() {
  rm -rf "$work/shared" "$work/opt" "$work/home" "$work/cache" "$work/build"
  mkdir -p "$work/shared" "$work/opt" "$work/home" "$work/cache" "$work/build/wineprefix"
  XDG_CACHE_HOME_CASE=""
}

on="mscoree="
off="mscoree,mshtml="

reset
check "no Gecko anywhere" "$off"

reset
touch "$work/shared/$name.msi"
check "the installer in a shared Gecko folder" "$on"

reset
mkdir -p "$work/opt/$name"
check "Gecko unpacked in a shared Gecko folder" "$on"

reset
mkdir -p "$work/home/.cache/wine"
touch "$work/home/.cache/wine/$name.msi"
check "the installer in the download cache under the home folder" "$on"

reset
mkdir -p "$work/cache/wine"
touch "$work/cache/wine/$name.msi"
XDG_CACHE_HOME_CASE="$work/cache"
check "the installer in the download cache XDG_CACHE_HOME names" "$on"

reset
mkdir -p "$work/build/wineprefix/drive_c/windows/system32/gecko/9.8.7/wine_gecko"
check "Gecko installed in the prefix" "$on"

reset
touch "$work/shared/wine-gecko-2.47.3-x86_64.msi" "$work/shared/wine-gecko-9.8.7-x86.msi"
mkdir -p "$work/home/.cache/wine/$name" "$work/build/wineprefix/drive_c/windows/system32/gecko/2.47.3/wine_gecko"
check "only Geckos this Wine does not load" "$off"

reset
rm -f "$work/mshtml.dll"
touch "$work/shared/$name.msi"
check "no HTML engine library to name its Gecko" "$off"

# This machine's Wine: its HTML engine names the Gecko it loads, so the check above looks for the
# right files.
real=$(env -i PATH="$PATH" bash -c 'source "$1" && reelmill_gecko_name' name "$common")
if [[ "$real" =~ ^wine-gecko-[0-9][0-9.]*-x86_64$ ]]; then
  echo "ok: this Wine loads $real"
else
  echo "FAILED: this Wine's HTML engine names no Gecko ('$real')"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
echo "all cases passed"
