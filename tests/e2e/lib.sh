# Shared steps of the end-to-end scenarios: start a tool on the X display, click its controls at
# their designed places, type, put text on the real clipboard and read the copy commands back.
# Sourced by scenarios.sh. Every wait polls with a bound; nothing relies on a fixed pause.
#
# Environment: DISPLAY (the X server to use), NORDAQ and VELMOR (the tools' executables),
# X11_PEER (tests/e2e/x11_peer), APPS_DIR (the source's apps/, for the desktop entries). Without
# DISPLAY the scenario is skipped (status 77), unless MESH_E2E_REQUIRED=1, which CI sets so that
# a missing display fails instead.

set -euo pipefail

readonly SKIP=77
# The frame's margin around the main window's client area: client (x, y) is window (x+2, y+2).
readonly BORDER=2
# Bounds of the waits, in seconds: generous, because the machine is shared with builds.
readonly WINDOW_BOUND=60
readonly COPY_BOUND=30
readonly EXIT_BOUND=30
# Qt gives up on an owner that never answers after about 5 seconds per request.
readonly VANISH_BOUND=60

WORK=$(mktemp -d)
TOOL_PID=""
WIN=""
OWNER_PID=""   # the xclip or x11_peer that owns the clipboard on our behalf, while it runs
CHILDREN=()
STEP=0

cleanup() {
  local pid
  # The clipboard manager first, alone: its session then ends its own bus, which a kill of the
  # session would leave behind.
  if [ -n "${MANAGER_SESSION:-}" ]; then
    [ -z "${MANAGER_PID:-}" ] || kill "$MANAGER_PID" 2>/dev/null || true
    local deadline=$((SECONDS + 10))
    while kill -0 "$MANAGER_SESSION" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do
      sleep 0.05
    done
    kill "$MANAGER_SESSION" 2>/dev/null || true
  fi
  for pid in "${CHILDREN[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  # What was just killed may still be writing its last files into the work folder (a runtime
  # or cache file) while it goes: take the folder again when something came in between.
  local try
  for try in 1 2 3 4 5; do
    rm -rf "$WORK" 2>/dev/null && return 0
    sleep 0.2
  done
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [ -s "$WORK/tool.log" ]; then
    echo "--- the tool's output:" >&2
    cat "$WORK/tool.log" >&2
  fi
  exit 1
}

note() { echo "ok: $*"; }

require_display() {
  if [ -z "${DISPLAY:-}" ]; then
    if [ "${MESH_E2E_REQUIRED:-0}" = 1 ]; then
      fail "no X display (DISPLAY is unset)"
    fi
    echo "skipped: no X display (DISPLAY is unset)"
    exit "$SKIP"
  fi
  for program in xdotool xclip; do
    command -v "$program" >/dev/null || fail "$program is not installed (scripts/setup installs it)"
  done
  [ -x "${X11_PEER:-}" ] || fail "X11_PEER does not name the x11_peer helper"
  xdotool getmouselocation >/dev/null 2>&1 || fail "cannot reach the X display $DISPLAY"
  export XDG_RUNTIME_DIR="$WORK/runtime"
  mkdir -m 700 -p "$XDG_RUNTIME_DIR"
}

# Polls `$@` every 50 ms until it succeeds; fails after `bound` seconds naming `what`.
wait_until() {
  local bound=$1 what=$2
  shift 2
  local deadline=$((SECONDS + bound))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "waited ${bound}s for $what"
    if [ -n "$TOOL_PID" ] && ! kill -0 "$TOOL_PID" 2>/dev/null; then
      fail "the tool ended while waiting for $what"
    fi
    sleep 0.05
  done
}

alive() { kill -0 "$1" 2>/dev/null; }
gone() { ! kill -0 "$1" 2>/dev/null; }

# ---------------------------------------------------------------------------------------------
# The two tools.

use_tool() {
  TOOL=$1
  case $TOOL in
    nordaq)
      EXE=$NORDAQ
      CAPTION="地理院地図の位置情報"
      APP_TITLE="地理院地図から座標とメッシュコードを読む"
      CLIENT_WIDTH=295
      HELP_WIDTH=623
      IMPORT=BtnGSI
      SUMMARY_HEIGHT=22
      ;;
    velmor)
      EXE=$VELMOR
      CAPTION="カシミール3D位置情報取得"
      APP_TITLE="カシミール3Dから座標とメッシュコードを読む"
      CLIENT_WIDTH=298
      HELP_WIDTH=575
      IMPORT=BtnKashmir
      SUMMARY_HEIGHT=20
      ;;
    *) fail "unknown tool $TOOL" ;;
  esac
  [ -x "$EXE" ] || fail "no executable for $TOOL: '$EXE'"
  define_places
}

# The designed places of the controls: left top width height in the main window's client area,
# which begins BORDER pixels inside the window.
# Controls inside the panels are given in window coordinates (Panel2 at 151,106; Panel1 at 8,160).
define_places() {
  declare -gA PLACE=(
    [BtnGSI]="4 2 100 26" [BtnKashmir]="4 2 100 26" [BtnKeyIn]="110 2 42 26"
    [BtnClr]="156 2 42 26" [BtnHelp]="203 2 42 26" [BtnQuit]="250 2 42 26"
    [Edit1]="4 30 288 23"
    [SBi]="4 56 54 22" [EditIdo]="60 56 144 22"
    [SBk]="4 82 54 22" [EditKei]="60 82 144 22"
    [SBe]="4 106 54 22" [EditElv]="60 106 66 22"
    [CHK1]="155 109 46 17" [CHK2]="211 109 76 17"
    [DispIkei1]="4 134 226 $SUMMARY_HEIGHT" [Btn1csv]="232 134 30 $SUMMARY_HEIGHT"
    [Btn1tab]="264 134 30 $SUMMARY_HEIGHT"
    [RB1]="18 164 77 17" [RB2]="106 164 90 17" [RB3]="212 164 77 17"
  )
  local top row=0
  for top in 191 215 239 263 287 311; do
    local names=(2nd 5bai 2bai Std 12 14)
    local n=${names[$row]}
    PLACE[Copy$n]="2 $top 122 20"
    PLACE[Copy${n}4]="252 $top 42 20"
    row=$((row + 1))
  done
}

# The point a click goes to: the middle of a button or box; for a check box or radio button the
# middle of its indicator, at the left end.
click_point() {
  local place=${PLACE[$1]:-}
  [ -n "$place" ] || fail "no designed place for $1"
  local x y w h
  read -r x y w h <<<"$place"
  case $1 in
    CHK* | RB*) echo "$((BORDER + x + 7)) $((BORDER + y + h / 2))" ;;
    *) echo "$((BORDER + x + w / 2)) $((BORDER + y + h / 2))" ;;
  esac
}

# Finds the visible window of the running tool whose title is exactly `title`.
tool_window() {
  local title=$1 w
  for w in $(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null); do
    if [ "$(xdotool getwindowpid "$w" 2>/dev/null)" = "$TOOL_PID" ]; then
      echo "$w"
      return 0
    fi
  done
  return 1
}
has_window() { tool_window "$1" >/dev/null; }
lacks_window() { ! tool_window "$1" >/dev/null; }

start_tool() {
  "$EXE" >"$WORK/tool.log" 2>&1 &
  TOOL_PID=$!
  CHILDREN+=("$TOOL_PID")
  wait_until "$WINDOW_BOUND" "the main window '$CAPTION'" has_window "$CAPTION"
  WIN=$(tool_window "$CAPTION")
  local geometry size="$((CLIENT_WIDTH + 2 * BORDER))x$((335 + 2 * BORDER))"
  geometry=$(xdotool getwindowgeometry "$WIN" | tr -s ' \n' ' ')
  [[ $geometry == *"Position: 444,158 "*"Geometry: $size"* ]] ||
    fail "the main window is not at 444,158 with $size: $geometry"
  # Keys go to the tool; without a window manager nothing else gives it the focus.
  xdotool windowfocus --sync "$WIN"
  note "$TOOL started, its window at 444,158, $size"
}

# Clicks a control at its designed place; the pointer then leaves the window so that no tooltip
# stays up to catch the next click. The main window is raised first: the help window may cover it.
click() {
  local x y
  read -r x y <<<"$(click_point "$1")"
  xdotool windowraise "$WIN" mousemove --window "$WIN" "$x" "$y" click --delay 0 1 mousemove 1279 1023
}

# Replaces the text of an edit box with typed ASCII text.
type_into() {
  click "$1"
  xdotool windowfocus --sync "$WIN" key --clearmodifiers ctrl+a
  if [ -n "$2" ]; then
    xdotool type --delay 5 --clearmodifiers "$2"
  else
    xdotool key BackSpace
  fi
}

# Replaces the text of an edit box with any text, through the clipboard and ctrl+v, and checks it
# with the box's copy command; that copy also shows that the paste has read the clipboard before
# anything else is put there.
declare -A BOX_COPY=([EditIdo]=SBi [EditKei]=SBk [EditElv]=SBe [DispIkei1]=Btn1csv)
paste_into() {
  clip_put "$2"
  click "$1"
  xdotool windowfocus --sync "$WIN" key --clearmodifiers ctrl+a ctrl+v
  copy_from "${BOX_COPY[$1]}" "$2"
}

# ---------------------------------------------------------------------------------------------
# The clipboard.

clipboard_is() {
  xclip -o -selection clipboard >"$WORK/now" 2>/dev/null && cmp -s "$WORK/now" "$1"
}
clipboard_has_no_owner() { ! xclip -o -selection clipboard >/dev/null 2>&1; }
clipboard_has_owner() { xclip -o -selection clipboard >/dev/null 2>&1; }

# Puts `text` on the clipboard, owned by an xclip of ours until someone else takes it. When the
# clipboard holds that text already, a filler goes first, so that the change of owner shows.
clip_put() {
  STEP=$((STEP + 1))
  local file="$WORK/put.$STEP"
  printf '%s' "$1" >"$file"
  if clipboard_is "$file"; then
    printf 'filler %s' "$STEP" >"$file.filler"
    xclip -quiet -selection clipboard -i "$file.filler" >/dev/null 2>&1 &
    CHILDREN+=($!)
    wait_until "$COPY_BOUND" "xclip to own the clipboard" clipboard_is "$file.filler"
  fi
  xclip -quiet -selection clipboard -i "$file" >/dev/null 2>&1 &
  OWNER_PID=$!
  CHILDREN+=("$OWNER_PID")
  wait_until "$COPY_BOUND" "xclip to own the clipboard" clipboard_is "$file"
}

# Ends our clipboard owner, so that the clipboard has none.
clip_drop_owner() {
  [ -n "$OWNER_PID" ] && kill "$OWNER_PID" 2>/dev/null || true
  wait_until "$COPY_BOUND" "the clipboard to lose its owner" clipboard_has_no_owner
  OWNER_PID=""
}

# Clicks the import button with `text` on the clipboard. The text's owner stays until the next
# copy command takes the clipboard, which shows that the import has read it.
import_text() {
  clip_put "$1"
  click "$IMPORT"
}

# Clicks a copy command and compares what it put on the clipboard, byte for byte, with
# `expected`. The copy is seen by the clipboard changing hands, so an empty copy is told apart
# from a click that did nothing: either our owner of the clipboard loses it, or, when the
# clipboard has no owner at all, the tool becomes one. Only when the tool itself holds the
# clipboard does an xclip of ours take it first, as a sentinel.
copy_from() {
  local button=$1 expected=$2 owner=""
  if [ -n "$OWNER_PID" ] && alive "$OWNER_PID"; then
    owner=$OWNER_PID
  elif ! clipboard_has_no_owner; then
    clip_put "sentinel before $button"
    owner=$OWNER_PID
  fi
  click "$button"
  if [ -n "$owner" ]; then
    wait_until "$COPY_BOUND" "$button to put its text on the clipboard" gone "$owner"
  else
    wait_until "$COPY_BOUND" "$button to put its text on the clipboard" clipboard_has_owner
  fi
  OWNER_PID=""
  printf '%s' "$expected" >"$WORK/want"
  # The tool owns the clipboard now; xclip asks it for the text.
  xclip -o -selection clipboard >"$WORK/got" 2>/dev/null || : >"$WORK/got"
  if ! cmp -s "$WORK/got" "$WORK/want"; then
    fail "$button copied [$(od -An -c "$WORK/got" | tr -s ' \n' ' ')]," \
         "expected [$(od -An -c "$WORK/want" | tr -s ' \n' ' ')]"
  fi
  note "$button copies '$expected'"
}

# ---------------------------------------------------------------------------------------------
# The screen: rectangles of the main window in window coordinates (left top width height).

colours_in() { "$X11_PEER" pixels "$WIN" "$@" | tail -n +2 | tr '\n' ' '; }
digest_of() { "$X11_PEER" pixels "$WIN" "$@" | head -n 1; }

# expect_plain COLOUR WHAT RECT: the rectangle shows that one colour and nothing else.
expect_plain() {
  local colour=$1 what=$2 got
  shift 2
  got=$(colours_in "$@")
  [ "$got" = "$colour " ] || fail "$what ($*) is not plain $colour: $got"
}

# expect_drawn COLOUR WHAT RECT: something other than that colour is drawn in the rectangle.
expect_drawn() {
  local colour=$1 what=$2 got
  shift 2
  got=$(colours_in "$@")
  [ -n "$got" ] && [ "$got" != "$colour " ] || fail "$what ($*) shows nothing but $colour"
}

# ---------------------------------------------------------------------------------------------
# A clipboard manager: the one of Xfce's settings daemon, which takes the clipboard's content
# from a program that ends (CLIPBOARD_MANAGER, SAVE_TARGETS). It runs on a private session bus
# with settings in the scenario's own folder.

MANAGER_PID=""     # xfsettingsd
MANAGER_SESSION="" # the dbus-run-session around it, which ends with it

selection_owner() { "$X11_PEER" owner "$1"; }
has_manager() { [ "$(selection_owner CLIPBOARD_MANAGER)" != 0 ]; }
lacks_manager() { ! has_manager; }
manager_holds_clipboard() {
  local manager
  manager=$(selection_owner CLIPBOARD_MANAGER)
  [ "$manager" != 0 ] && [ "$(selection_owner CLIPBOARD)" = "$manager" ]
}

start_clipboard_manager() {
  local program
  for program in xfsettingsd dbus-run-session; do
    command -v "$program" >/dev/null || fail "$program is not installed (scripts/setup installs it)"
  done
  lacks_manager || fail "a clipboard manager runs on $DISPLAY already"
  local home="$WORK/manager"
  mkdir -p "$home"
  HOME=$home XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache XDG_DATA_HOME=$home/data NO_AT_BRIDGE=1 \
    dbus-run-session -- bash -c 'echo $$ >"$1"; exec xfsettingsd --disable-wm-check --sm-client-disable' \
    manager "$home/pid" >"$WORK/manager.log" 2>&1 &
  MANAGER_SESSION=$!
  wait_until "$WINDOW_BOUND" "the clipboard manager to start" test -s "$home/pid"
  MANAGER_PID=$(cat "$home/pid")
  wait_until "$WINDOW_BOUND" "the clipboard manager to take CLIPBOARD_MANAGER" has_manager
  note "a clipboard manager runs"
}

# Ends the manager; its session bus goes with it.
stop_clipboard_manager() {
  kill "$MANAGER_PID"
  wait_until "$EXIT_BOUND" "the clipboard manager to end" gone "$MANAGER_PID"
  wait_until "$EXIT_BOUND" "its session to end" gone "$MANAGER_SESSION"
  wait_until "$EXIT_BOUND" "CLIPBOARD_MANAGER to lose its owner" lacks_manager
  MANAGER_PID=""
  MANAGER_SESSION=""
}

# ---------------------------------------------------------------------------------------------
# The end of the tool.

# Waits for the tool to end and checks its exit status.
expect_exit_zero() {
  local pid=$TOOL_PID status=0
  TOOL_PID=""   # its ending is what we wait for now
  wait_until "$EXIT_BOUND" "the tool to end" gone "$pid"
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "$TOOL ended with status $status"
  note "$TOOL ended with status 0"
}

quit_tool() {
  click BtnQuit
  expect_exit_zero
}
