# Shared by the run and test scripts: build, a virtual display and the private Wine prefix.
# shellcheck shell=bash
REELMILL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
REELMILL_BUILD_DIR="${REELMILL_BUILD_DIR:-$REELMILL_ROOT/build}"
WINE64=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
export WINEPREFIX="$REELMILL_BUILD_DIR/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64

reelmill_build() {
  local generator=()
  [ -f "$REELMILL_BUILD_DIR/CMakeCache.txt" ] || generator=(-G Ninja)
  cmake -S "$REELMILL_ROOT" -B "$REELMILL_BUILD_DIR" "${generator[@]}" >/dev/null
  cmake --build "$REELMILL_BUILD_DIR" -j "$(nproc)"
}

XVFB_PID=""
# Starts Xvfb on a free display unless `$1` is "reuse" and a display is already set.
reelmill_start_display() {
  local n=90
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  export DISPLAY=":$n"
  for _ in $(seq 1 100); do
    [ -e "/tmp/.X11-unix/X$n" ] && return 0
    sleep 0.1
  done
  echo "could not start Xvfb on :$n" >&2
  return 1
}

reelmill_stop_display() {
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=""
  return 0
}

# Creates the Wine prefix once (inside the display) and starts one persistent wineserver.
reelmill_start_wine() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "creating Wine prefix $WINEPREFIX"
    "$WINE64" wineboot -i >/dev/null 2>&1 || true
    "$WINESERVER" -w
    # Chinese UI faces resolve to the installed CJK font so text really draws.
    cat > "$REELMILL_BUILD_DIR/fonts.reg" <<'REG'
REGEDIT4

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]
"SimHei"="WenQuanYi Micro Hei"
"SimSun"="WenQuanYi Micro Hei"
"Tahoma"="Liberation Sans"
"Verdana"="Liberation Sans"
"Arial"="Liberation Sans"
REG
    "$WINE64" regedit "$REELMILL_BUILD_DIR/fonts.reg" >/dev/null 2>&1 || true
    "$WINESERVER" -w
  fi
  # This Wine build does not find its own font folder, so the symbol face that arrows, check
  # marks and caption glyphs are drawn with is installed into the prefix.
  if [ ! -f "$WINEPREFIX/drive_c/windows/Fonts/marlett.ttf" ] && [ -f /usr/share/wine/fonts/marlett.ttf ]; then
    cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
  fi
  "$WINESERVER" -p
  # Start Wine's own long-lived services now, detached from our output, so that they never
  # hold a test runner's pipes open.
  "$WINE64" cmd /c exit >/dev/null 2>&1 </dev/null || true
  # A first GUI program brings up the desktop window process the same way.
  "$WINE64" rundll32.exe user32.dll,MessageBeep >/dev/null 2>&1 </dev/null || true
}

reelmill_stop_wine() {
  "$WINESERVER" -k >/dev/null 2>&1 || true
  "$WINESERVER" -w >/dev/null 2>&1 || true
}
