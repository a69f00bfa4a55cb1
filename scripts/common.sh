# Shared by the run and test scripts: build, a virtual display and the private Wine prefix.
# shellcheck shell=bash
REELMILL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
REELMILL_BUILD_DIR="${REELMILL_BUILD_DIR:-$REELMILL_ROOT/build}"
WINE64="$REELMILL_ROOT/scripts/wine64"
WINESERVER=/usr/lib/wine/wineserver
export WINEPREFIX="$REELMILL_BUILD_DIR/wineprefix"
export WINEDEBUG=-all
# Wine's HTML engine (mshtml: the help window draws its pages with it) needs Wine Gecko, which
# Debian does not ship. Where Wine finds no Gecko it offers to download one in a window of its own,
# so the engine stays off unless Wine can load Gecko (README, "Help pages"). Mono (mscoree) is
# never used.
# Wine's shared Gecko folders, where it looks for an unpacked Gecko or its installer, and the
# library whose Gecko name this Wine loads.
REELMILL_GECKO_FOLDERS="${REELMILL_GECKO_FOLDERS:-/usr/share/wine/gecko /usr/share/wine/wine/gecko /opt/wine/gecko}"
REELMILL_WINE_MSHTML="${REELMILL_WINE_MSHTML:-/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/mshtml.dll}"

# Prints the name of the Gecko this Wine loads (such as wine-gecko-2.47.3-x86_64); nothing when
# Wine's HTML engine is not found.
reelmill_gecko_name() {
  [ -f "$REELMILL_WINE_MSHTML" ] || return 0
  grep -ao 'wine-gecko-[0-9][0-9.]*-x86_64' "$REELMILL_WINE_MSHTML" 2>/dev/null | head -n 1
}

# Whether Wine can load Gecko for the prefix `$1`: installed in the prefix, unpacked or as its
# installer in a shared Gecko folder, or as the installer in Wine's download cache.
reelmill_gecko_found() {
  local prefix="$1" name version folder
  name=$(reelmill_gecko_name)
  [ -n "$name" ] || return 1
  version=${name#wine-gecko-}
  version=${version%-x86_64}
  [ -d "$prefix/drive_c/windows/system32/gecko/$version/wine_gecko" ] && return 0
  for folder in $REELMILL_GECKO_FOLDERS; do
    [ -d "$folder/$name" ] && return 0
    [ -f "$folder/$name.msi" ] && return 0
  done
  [ -f "${XDG_CACHE_HOME:-${HOME:-/nonexistent}/.cache}/wine/$name.msi" ]
}

# The DLL overrides of every Wine process of the scripts, for the prefix `$1`.
reelmill_dll_overrides() {
  if reelmill_gecko_found "$1"; then
    echo "mscoree="
  else
    echo "mscoree,mshtml="
  fi
}
WINEDLLOVERRIDES="$(reelmill_dll_overrides "$WINEPREFIX")"
export WINEDLLOVERRIDES
export WINEARCH=win64
# A desktop's X server carries a resource database (set by xrdb at login); Xvfb none. Without one,
# Xlib looks for it again in ~/.Xdefaults on every lookup, and Wine's X11 driver looks up its text
# settings each time a window's device context is made: hundreds of failed file opens a second
# while the program paints. A file of one resource of nobody's keeps the lookups in memory and
# changes no setting.
export XENVIRONMENT="$REELMILL_ROOT/scripts/display.Xresources"

reelmill_build() {
  local generator=()
  [ -f "$REELMILL_BUILD_DIR/CMakeCache.txt" ] || generator=(-G Ninja)
  cmake -S "$REELMILL_ROOT" -B "$REELMILL_BUILD_DIR" "${generator[@]}" >/dev/null
  cmake --build "$REELMILL_BUILD_DIR" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
}

XVFB_PID=""
# Starts Xvfb on a display it picks itself (-displayfd: no race with other servers starting at
# the same time) and prints the display number once the server is ready. `$1` names the file the
# number goes to.
reelmill_start_xvfb() {
  local number_file="$1"
  rm -f "$number_file"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
  local pid=$!
  for _ in $(seq 1 300); do
    if [ -s "$number_file" ]; then
      echo "$pid $(tr -d '[:space:]' < "$number_file")"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$pid" 2>/dev/null
  echo "could not start Xvfb" >&2
  return 1
}

reelmill_start_display() {
  local started number_file status
  number_file=$(mktemp)
  started=$(reelmill_start_xvfb "$number_file")
  status=$?
  rm -f "$number_file"
  [ $status -eq 0 ] || return 1
  XVFB_PID=${started% *}
  export DISPLAY=":${started#* }"
}

reelmill_stop_display() {
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=""
  return 0
}

# Writes `$2`, the font `$1` without its embedded bitmaps (EBDT, EBLC, EBSC), so that every size is
# drawn from the outlines. The same input gives the same bytes (the font's time stamp is kept).
# Debian's Python runs it: fontTools is its package python3-fonttools, which another python3 found
# first on the path does not see.
reelmill_outline_face() {
  /usr/bin/python3 - "$1" "$2" <<'PY'
import sys
from fontTools.ttLib import TTFont

font = TTFont(sys.argv[1], recalcTimestamp=False)
for tag in ("EBDT", "EBLC", "EBSC"):
    if tag in font:
        del font[tag]
font.save(sys.argv[2])
PY
  local status=$?
  [ $status -eq 0 ] || echo "could not write $2 without the bitmaps of $1 (package python3-fonttools)" >&2
  return $status
}

# Font links: a face that lacks a character draws it with the faces linked behind it (Windows fills
# names in Chinese or Japanese so); a face with no links draws a box. WenQuanYi Micro Hei (package
# fonts-wqy-microhei) holds Chinese, Japanese kana and Greek and is linked behind every face the
# program draws with. Wine looks a link up under the face it actually draws with: Arial, Verdana,
# Segoe UI, MS Sans Serif and Courier New are drawn with Liberation Sans here, "MS Shell Dlg" with
# Tahoma. Only faces the prefix holds get links: for a name it has no face of, Wine would draw
# every character with the linked face itself (other widths, other metrics).
REELMILL_LINKED_FACES=("Liberation Sans" "Tahoma")
REELMILL_FONT_LINK="wqy-microhei.ttc,WenQuanYi Micro Hei"
REELMILL_FONT_LINK_FILE="${REELMILL_FONT_LINK_FILE:-/usr/share/fonts/truetype/wqy/wqy-microhei.ttc}"

# Whether every face of the program has the link in the prefix `$1` (as its registry file holds it).
reelmill_fonts_linked() {
  local registry="$1/system.reg" face
  [ -f "$registry" ] || return 1
  for face in "${REELMILL_LINKED_FACES[@]}"; do
    grep -qF "\"$face\"=str(7):\"$REELMILL_FONT_LINK\\0\"" "$registry" || return 1
  done
}

# Links the face behind every face of the program in the prefix `$1`, when it is not linked yet
# (a prefix made before the links gets them at its next use).
reelmill_link_fonts() {
  local prefix="$1" face data="" i
  reelmill_fonts_linked "$prefix" && return 0
  [ -f "$REELMILL_FONT_LINK_FILE" ] || echo "the linked font $REELMILL_FONT_LINK_FILE is missing (package fonts-wqy-microhei)" >&2
  # A multi-string value of a REGEDIT4 file: 8-bit characters, each string ended by a zero, and a
  # zero after the last.
  for ((i = 0; i < ${#REELMILL_FONT_LINK}; i++)); do
    data+=$(printf '%02x,' "'${REELMILL_FONT_LINK:i:1}")
  done
  {
    printf 'REGEDIT4\n\n[%s]\n' 'HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
    for face in "${REELMILL_LINKED_FACES[@]}"; do
      printf '"%s"=hex(7):%s00,00\n' "$face" "$data"
    done
  } > "$prefix/../font-links.reg"
  WINEPREFIX="$prefix" "$WINE64" regedit "$prefix/../font-links.reg" >/dev/null 2>&1 || true
  WINEPREFIX="$prefix" "$WINESERVER" -w
  reelmill_fonts_linked "$prefix" && return 0
  echo "could not link $REELMILL_FONT_LINK behind the program's faces in $prefix" >&2
  return 1
}

# Creates a Wine prefix once (needs a display): Wine's own first boot, the font substitutes that
# make the Chinese UI faces and the Windows text faces resolve, and Wine's own faces; then brings
# an existing prefix up to date (faces, font links).
reelmill_init_prefix() {
  local prefix="$1"
  if [ ! -f "$prefix/system.reg" ]; then
    echo "creating Wine prefix $prefix"
    WINEPREFIX="$prefix" "$WINE64" wineboot -i >/dev/null 2>&1 || true
    WINEPREFIX="$prefix" "$WINESERVER" -w
    cat > "$prefix/../fonts.reg" <<'REG'
REGEDIT4

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]
"SimHei"="WenQuanYi Micro Hei"
"SimSun"="WenQuanYi Micro Hei"
"Verdana"="Liberation Sans"
"Arial"="Liberation Sans"
REG
    WINEPREFIX="$prefix" "$WINE64" regedit "$prefix/../fonts.reg" >/dev/null 2>&1 || true
    WINEPREFIX="$prefix" "$WINESERVER" -w
  fi
  # Wine links the user's Desktop, Documents, Music, Pictures and Videos to the Linux home
  # folder, which every prefix (each test lane, each checkout) would then share: a folder one
  # test makes on its desktop would show in, or be removed from under, another lane's test. Each
  # prefix gets folders of its own instead.
  local folder
  for folder in "$prefix"/drive_c/users/*/*; do
    if [ -L "$folder" ]; then
      rm -f "$folder"
      mkdir -p "$folder"
    fi
  done
  # This Wine build does not find its own font folder, so its faces are installed into the prefix:
  # the symbol face that arrows, check marks and caption glyphs are drawn with, and Tahoma, the face
  # of the dialog templates and of "MS Shell Dlg" (a substitute of other metrics clips their texts).
  # Wine's bold Tahoma carries bitmap strikes that at 13, 15 and 16 pixels are copies of the normal
  # face's, so bold text of those sizes would look and measure like normal text: the bold face goes
  # in without its bitmaps and is drawn from its outlines at every size.
  local face file installed
  for face in marlett.ttf tahoma.ttf tahomabd.ttf; do
    file="/usr/share/wine/fonts/$face"
    installed="$prefix/drive_c/windows/Fonts/$face"
    if [ ! -f "$file" ]; then
      echo "Wine's font $face is missing (package fonts-wine)" >&2
      continue
    fi
    if [ "$face" = tahomabd.ttf ]; then
      reelmill_outline_face "$file" "$prefix/../$face" || continue
      file="$prefix/../$face"
    fi
    cmp -s "$file" "$installed" || cp "$file" "$installed"
  done
  # Prefixes made before Tahoma was installed substitute it; the face itself is meant.
  if grep -q '^"Tahoma"="Liberation Sans"' "$prefix/system.reg"; then
    printf 'REGEDIT4\n\n[%s]\n"Tahoma"=-\n' \
      'HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' > "$prefix/../fonts-tahoma.reg"
    WINEPREFIX="$prefix" "$WINE64" regedit "$prefix/../fonts-tahoma.reg" >/dev/null 2>&1 || true
    WINEPREFIX="$prefix" "$WINESERVER" -w
  fi
  reelmill_link_fonts "$prefix"
}

# Starts one persistent wineserver for a prefix, then Wine's own long-lived services, detached
# from our output so that they never hold a test runner's pipes open, and the desktop window
# process that the first GUI program brings up.
reelmill_boot_wine() {
  local prefix="$1"
  WINEPREFIX="$prefix" "$WINESERVER" -p
  WINEPREFIX="$prefix" "$WINE64" cmd /c exit >/dev/null 2>&1 </dev/null || true
  WINEPREFIX="$prefix" "$WINE64" rundll32.exe user32.dll,MessageBeep >/dev/null 2>&1 </dev/null || true
}

# The prefix of the run script, on the display already started.
reelmill_start_wine() {
  reelmill_init_prefix "$WINEPREFIX"
  reelmill_boot_wine "$WINEPREFIX"
}

reelmill_stop_wine() {
  "$WINESERVER" -k >/dev/null 2>&1 || true
  "$WINESERVER" -w >/dev/null 2>&1 || true
}

# Test lanes: each lane is a virtual display, a Wine prefix and a wineserver of its own, so that
# tests of a parallel run never share a desktop, a cursor, an activation or a named kernel object.
# ctest hands each test one lane through a resource spec; the wine wrapper reads which lane it
# got and takes that lane's display and prefix.
REELMILL_LANES_DIR="$REELMILL_BUILD_DIR/lanes"
REELMILL_LANE_COUNT=0
REELMILL_LANE_XVFB_PIDS=()

# Copies the pristine base prefix for one lane. Wine's own libraries (most of the size) are
# hard links: nothing writes them after the first boot. Everything a program may change (the
# registry, the user folders, the Windows folder's own files) is a real copy.
reelmill_copy_prefix() {
  local base="$1" lane="$2"
  rm -rf "$lane"
  mkdir -p "$lane"
  tar -C "$base" --exclude=./drive_c/windows/system32 --exclude=./drive_c/windows/winsxs -cf - . |
    tar -C "$lane" -xf -
  cp -al "$base/drive_c/windows/system32" "$base/drive_c/windows/winsxs" "$lane/drive_c/windows/"
  reelmill_end_stale_server "$lane"
}

# A wineserver is found through its prefix folder's device and inode number. A folder made afresh
# may get the inode of a removed prefix whose server still runs (left by a run that was killed, or
# still ending): the prefix's programs would then join that server, whose desktop is on a display
# long gone, and no window could be made. Such a server is ended first.
reelmill_end_stale_server() {
  WINEPREFIX="$1" "$WINESERVER" -k >/dev/null 2>&1 || true
  WINEPREFIX="$1" "$WINESERVER" -w >/dev/null 2>&1 || true
}

# Starts `$1` lanes: a fresh prefix copied from the base for each, its display and its wineserver.
# Writes the resource spec ctest reads ($REELMILL_LANES_DIR/resources.json) and, per lane, the
# environment the wine wrapper takes ($REELMILL_LANES_DIR/<id>/env).
reelmill_start_lanes() {
  local count="$1" base="$REELMILL_LANES_DIR/base/prefix"
  mkdir -p "$REELMILL_LANES_DIR/base"
  if [ ! -f "$base/system.reg" ] || [ ! -f "$base/.reelmill-lane-settings-5" ] || ! reelmill_fonts_linked "$base"; then
    reelmill_start_display || return 1
    reelmill_init_prefix "$base"
    # Xvfb runs no window manager. Wine's X11 driver, when it hides a window it leaves to the
    # window manager, waits two seconds for the manager's "withdrawn" notice that never comes;
    # every closed main window or dialog would pay that. Test lanes let Wine place its windows
    # itself, as it does when no manager is there.
    # Wine's device service polls SDL for game controllers every millisecond (about 8 % of a
    # processor per lane, and its wineserver's share on top); no test uses a controller.
    cat > "$REELMILL_LANES_DIR/base/lane-settings.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"

[HKEY_LOCAL_MACHINE\System\CurrentControlSet\Services\winebus]
"Enable SDL"=dword:00000000
REG
    WINEPREFIX="$base" "$WINE64" regedit "$REELMILL_LANES_DIR/base/lane-settings.reg" >/dev/null 2>&1 || true
    WINEPREFIX="$base" "$WINESERVER" -k >/dev/null 2>&1 || true
    WINEPREFIX="$base" "$WINESERVER" -w >/dev/null 2>&1 || true
    touch "$base/.reelmill-lane-settings-5"
    reelmill_stop_display
  fi
  local id lanes_json="" started
  for ((id = 0; id < count; id++)); do
    local lane="$REELMILL_LANES_DIR/$id"
    mkdir -p "$lane"
    # What an unprivileged run killed from outside left behind (see wine-exec).
    rm -rf "$lane"/unprivileged.*
    started=$(reelmill_start_xvfb "$lane/display-number") || return 1
    REELMILL_LANE_XVFB_PIDS+=("${started% *}")
    printf 'DISPLAY=:%s\nWINEPREFIX=%s\n' "${started#* }" "$lane/prefix" > "$lane/env"
    : > "$lane/runs"
    lanes_json+="${lanes_json:+,}{\"id\":\"$id\",\"slots\":1}"
  done
  REELMILL_LANE_COUNT=$count
  printf '{"version":{"major":1,"minor":0},"local":[{"lane":[%s]}]}\n' "$lanes_json" \
    > "$REELMILL_LANES_DIR/resources.json"
  # Copy and boot the lanes side by side, as many at a time as there are processor cores (booting
  # more at once only makes each slower); a lane is ready when its services run.
  local status=0 booting=0 cores
  cores=$(nproc)
  for ((id = 0; id < count; id++)); do
    if [ "$booting" -ge "$cores" ]; then
      wait -n || status=1
      booting=$((booting - 1))
    fi
    (
      lane="$REELMILL_LANES_DIR/$id"
      # shellcheck disable=SC1091
      display=$(sed -n 's/^DISPLAY=//p' "$lane/env")
      reelmill_copy_prefix "$base" "$lane/prefix"
      DISPLAY="$display" reelmill_boot_wine "$lane/prefix"
      # A lasting user of the lane's desktop, so that test programs do not each start (and hold
      # their output open for) a desktop process of their own.
      # The lane is ready once the keeper uses the desktop (bounded).
      # A keeper that ends before it is ready fails the lane at once with its exit status; a busy
      # machine gets three minutes.
      if [ -f "$REELMILL_BUILD_DIR/tests-bin/LaneKeeper.exe" ]; then
        rm -f "$lane/keeper-ready"
        DISPLAY="$display" WINEPREFIX="$lane/prefix" setsid "$WINE64" "$REELMILL_BUILD_DIR/tests-bin/LaneKeeper.exe" \
          "Z:${lane//\//\\}\\keeper-ready" </dev/null >"$lane/keeper.log" 2>&1 &
        keeper=$!
        for _ in $(seq 1 1800); do
          [ -e "$lane/keeper-ready" ] && break
          kill -0 "$keeper" 2>/dev/null || break
          sleep 0.1
        done
        if [ ! -e "$lane/keeper-ready" ]; then
          if kill -0 "$keeper" 2>/dev/null; then
            echo "lane $id: the lane keeper was not ready within 180 s" >&2
          else
            wait "$keeper"
            echo "lane $id: the lane keeper ended with status $? before it was ready" >&2
          fi
          cat "$lane/keeper.log" >&2
          exit 1
        fi
      fi
    ) &
    booting=$((booting + 1))
  done
  for (( ; booting > 0; booting--)); do wait -n || status=1; done
  return $status
}

reelmill_stop_lanes() {
  local id
  for ((id = 0; id < REELMILL_LANE_COUNT; id++)); do
    WINEPREFIX="$REELMILL_LANES_DIR/$id/prefix" "$WINESERVER" -k >/dev/null 2>&1 || true
  done
  for ((id = 0; id < REELMILL_LANE_COUNT; id++)); do
    WINEPREFIX="$REELMILL_LANES_DIR/$id/prefix" "$WINESERVER" -w >/dev/null 2>&1 || true
  done
  local pid
  # The servers were started inside command substitutions, so they are not this shell's children
  # and cannot be waited for; a terminated Xvfb removes its own lock and socket.
  for pid in "${REELMILL_LANE_XVFB_PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  REELMILL_LANE_XVFB_PIDS=()
  return 0
}

# One line per lane: its display and how many test processes ran there.
reelmill_lane_summary() {
  local id line="lanes used: $REELMILL_LANE_COUNT ("
  for ((id = 0; id < REELMILL_LANE_COUNT; id++)); do
    local lane="$REELMILL_LANES_DIR/$id"
    line+="$id=$(sed -n 's/^DISPLAY=//p' "$lane/env"):$(wc -l < "$lane/runs")"
    [ $id -lt $((REELMILL_LANE_COUNT - 1)) ] && line+=" "
  done
  echo "$line; lane=display:test processes)"
}
