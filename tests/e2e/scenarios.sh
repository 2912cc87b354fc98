#!/usr/bin/env bash
# End-to-end scenarios: the real tools on an X display, driven with xdotool at the controls'
# designed places, fed and read through the real clipboard with xclip.
#
#   scenarios.sh nordaq|velmor SCENARIO
#
# SCENARIO is one of the functions named scenario_* below. See lib.sh for the environment.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly T=$'\t'
# The worked example: 37°12′25.52″ N, 139°25′51.02″ E, 1137 m. Its codes, with the elevation
# code 11 of 1137 m as the extension.
readonly CODES=(553963 5539631 553963225 55396344 553963443 5539634434)
readonly ROWS=(2nd 5bai 2bai Std 12 14)

# The web map's point information as a browser copies it, with an ASCII colon after 標高 so that
# the elevation is read.
readonly POINT_INFO="住所:福島県只見町−（付近の住所。正確な所属を示すとは限らない。）
37度12分25.52秒 139度25分51.02秒
37.207089,139.430838  ズーム:13
UTMポイント：54SUG60761900
標高:1137m（10m）"
# The same as the web map writes it, with a fullwidth colon: no elevation.
readonly POINT_INFO_NO_ELEVATION=${POINT_INFO/標高:/標高：}

# copies BUTTON EXPECTED [BUTTON EXPECTED …]: a table of copy commands and their texts.
copies() {
  while [ $# -gt 0 ]; do
    copy_from "$1" "$2"
    shift 2
  done
}

# All seventeen copy commands for the worked example: the three boxes, the summary line `csv`
# (the tab form follows from it), and each code alone and in its set. `suffix` follows each code.
every_copy_of_worked_example() {
  local csv=$1 suffix=$2
  local line=${csv//,/$T}
  copies SBi " 37°12'25.52\"" SBk "139°25'51.02\"" SBe 1137 Btn1csv "$csv" Btn1tab "$line"
  local i
  for i in "${!ROWS[@]}"; do
    copies "Copy${ROWS[$i]}" "${CODES[$i]}$suffix" "Copy${ROWS[$i]}4" "$line$T${CODES[$i]}$suffix"
  done
}

# ---------------------------------------------------------------------------------------------

scenario_import() {
  start_tool
  case $TOOL in
    nordaq)
      import_text "$POINT_INFO"
      every_copy_of_worked_example "37°12'25\",139°25'51\",1137" .11
      # The web map's own text has a fullwidth colon: the same position, no elevation, code 99.
      import_text "$POINT_INFO_NO_ELEVATION"
      copies SBe "" Btn1csv "37°12'25\",139°25'51\"," \
             CopyStd4 "37°12'25\"${T}139°25'51\"${T}${T}55396344.99"
      ;;
    velmor)
      # A waypoint in the Tokyo datum: every code ends in the mark N.
      import_text "山頂,37.122552,139.255102,1137,Tokyo"
      every_copy_of_worked_example "37.1225,139.2551,1137" .11N
      # The same waypoint in WGS84 carries no mark.
      import_text "山頂,37.122552,139.255102,1137,WGS84"
      copies CopyStd 55396344.11 CopyStd4 "37.1225${T}139.2551${T}1137${T}55396344.11"
      # A position mark unticks both option boxes: no elevation, no extension.
      import_text "地点,37.122552,139.255102,,,Tokyo,Kashmir"
      copies SBe "" Btn1csv "37.1225,139.2551" CopyStd 55396344 \
             CopyStd4 "37.1225${T}139.2551${T}55396344"
      ;;
  esac
  quit_tool
}

# One keyboard entry: how (type or paste) the three boxes get their texts, then the expected
# texts of SBi, SBk, SBe and CopyStd after BtnKeyIn; "*" leaves one unchecked.
keyboard_case() {
  local how=$1 ido=$2 kei=$3 elv=$4
  shift 4
  "${how}_into" EditIdo "$ido"
  "${how}_into" EditKei "$kei"
  "${how}_into" EditElv "$elv"
  click BtnKeyIn
  local button
  for button in SBi SBk SBe CopyStd; do
    [ "$1" = "*" ] || copy_from "$button" "$1"
    shift
  done
}

scenario_keyboard_entry() {
  start_tool
  # The box texts before the calculation are copied as typed.
  type_into EditIdo "37 122552"
  copies SBi "37 122552"
  #            how    EditIdo            EditKei            EditElv  SBi               SBk               SBe  CopyStd
  keyboard_case type  "37 122552"        "139 255102"       "1137"   " 37°12'25.52\"" "139°25'51.02\"" 1137 55396344.11
  # The boxes' own display forms, pasted (a degree sign cannot be typed reliably).
  keyboard_case paste " 37°12'25.52\""   "139°25'51.02\""   " 1137 " " 37°12'25.52\"" "139°25'51.02\"" 1137 55396344.11
  # The halfwidth prolonged sound mark after the degrees; no elevation gives the code 99.
  keyboard_case paste "37ｰ1225"          "139ｰ2551"         ""       " 37°12'25.00\"" "139°25'51.00\"" ""   55396344.99
  # A full stop after the degrees is removed, so dd.mmss is read one place off.
  keyboard_case type  "37.1225"          "139.2551"         "1137"   " 37°22'50.00\"" "139°55'10.00\"" 1137 56390753.11
  # An elevation that is not a number: the error text in the latitude box.
  keyboard_case type  "37 122552"        "139 255102"       "1137m"  "不正データです" "*"              "*"  "*"
  # Empty boxes are the position 0, 0.
  keyboard_case type  ""                 ""                 ""       " 00°00'00.00\"" "000°00'00.00\"" ""   0-1000000.99
  quit_tool
}

scenario_clear() {
  start_tool
  case $TOOL in
    nordaq) import_text "$POINT_INFO" ;;
    velmor) import_text "山頂,37.122552,139.255102,1137,WGS84" ;;
  esac
  copies CopyStd 55396344.11
  click BtnClr
  # Every command copies the empty window: an empty text, a lone tab for each set.
  copies SBi "" SBk "" SBe "" Btn1csv "" Btn1tab ""
  local row
  for row in "${ROWS[@]}"; do
    copies "Copy$row" "" "Copy${row}4" "$T"
  done
  # Clearing keeps the working state: a format button shows the last position again.
  click RB3
  copies Btn1csv "37.2071,139.4308,1137" CopyStd 55396344.11
  quit_tool
}

scenario_formats() {
  start_tool
  paste_into EditIdo " 37°12'25.52\""
  paste_into EditKei "139°25'51.02\""
  type_into EditElv 1137
  click BtnKeyIn
  #            button  Btn1csv                            CopyStd4 begins with
  local cases=(RB3     "37.2071,139.4308,1137"
               RB1     "37.1225,139.2551,1137"
               RB2     "37°12'25\",139°25'51\",1137"
               RB3     "37.2071,139.4308,1137")
  local i
  for ((i = 0; i < ${#cases[@]}; i += 2)); do
    click "${cases[i]}"
    local csv=${cases[i + 1]}
    copies Btn1csv "$csv" Btn1tab "${csv//,/$T}" CopyStd4 "${csv//,/$T}${T}55396344.11"
  done
  # Clicking the selected format calculates nothing: a hand edit of the summary line stays.
  type_into DispIkei1 "hand,edit"
  click RB3
  copies Btn1csv "hand,edit" Copy2nd4 "hand${T}edit${T}553963.11"
  # The option boxes: without 拡張区画 the codes have no extension; without 標高 the line has no
  # elevation, and in Nordaq 拡張区画 goes off with it.
  click CHK2
  copies CopyStd 55396344 Btn1csv "hand,edit"
  click CHK2
  copies CopyStd 55396344.11
  click CHK1
  case $TOOL in
    nordaq) copies Btn1csv "37.2071,139.4308" CopyStd4 "37.2071${T}139.4308${T}55396344" ;;
    velmor) copies Btn1csv "37.2071,139.4308" CopyStd4 "37.2071${T}139.4308${T}55396344.11" ;;
  esac
  quit_tool
}

scenario_help_window() {
  start_tool
  click BtnHelp
  wait_until "$WINDOW_BOUND" "the help window" has_window "使用説明"
  local help
  help=$(tool_window "使用説明")
  local geometry
  geometry=$(xdotool getwindowgeometry "$help" | tr -s ' \n' ' ')
  [[ $geometry == *"Geometry: ${HELP_WIDTH}x850"* ]] || fail "the help window is not ${HELP_WIDTH}x850: $geometry"
  note "the help window is shown, ${HELP_WIDTH}x850"
  # Both windows stay usable: the main window copies while the help window is open.
  copies SBi ""
  # Its close box hides it; the tool goes on.
  "$X11_PEER" close "$help"
  wait_until "$WINDOW_BOUND" "the help window to close" lacks_window "使用説明"
  alive "$TOOL_PID" || fail "closing the help window ended the tool"
  note "the help window is closed and the tool still runs"
  click BtnHelp
  wait_until "$WINDOW_BOUND" "the help window again" has_window "使用説明"
  note "the help window is shown again"
  # Quitting with the help window open ends the tool and both windows.
  quit_tool
}

# Three ways to end the tool, each from a fresh start: the quit button, the window manager's
# close request to the main window, and the quit button while the help window is open.
scenario_quit() {
  local way
  for way in button close_box button_with_help; do
    start_tool
    case $way in
      button) click BtnQuit ;;
      close_box) "$X11_PEER" close "$WIN" ;;
      button_with_help)
        click BtnHelp
        wait_until "$WINDOW_BOUND" "the help window" has_window "使用説明"
        click BtnQuit
        ;;
    esac
    expect_exit_zero
  done
}

# A clipboard owner that goes away leaves the tool working. Three owners: one that is gone before
# the import asks, one that vanishes at the first request, and one that answers the list of
# formats and vanishes when asked for the text. The tool gets no text (Qt gives up on the
# silent owner after its timeout); afterwards a good import works as ever.
scenario_vanishing_owner() {
  start_tool
  local how
  for how in gone first data; do
    case $how in
      gone)
        clip_put "an owner about to go"
        clip_drop_owner
        click "$IMPORT"
        ;;
      first | data)
        "$X11_PEER" vanish "$how" >"$WORK/peer.out" &
        OWNER_PID=$!
        CHILDREN+=("$OWNER_PID")
        wait_until "$COPY_BOUND" "x11_peer to own the clipboard" grep -q owner "$WORK/peer.out"
        click "$IMPORT"
        wait_until "$VANISH_BOUND" "the owner to be asked and vanish" gone "$OWNER_PID"
        grep -q vanished "$WORK/peer.out" || fail "x11_peer ended without being asked"
        OWNER_PID=""
        ;;
    esac
    case $TOOL in
      # An import of no text: the position 0, 0.
      nordaq) copies SBi " 00°00'00.00\"" SBk "000°00'00.00\"" ;;
      # No text has no fields: the error box, captioned with the application title.
      velmor)
        wait_until "$VANISH_BOUND" "the error box" has_window "$APP_TITLE"
        local box
        box=$(tool_window "$APP_TITLE")
        xdotool windowfocus --sync "$box" key Return
        wait_until "$WINDOW_BOUND" "the error box to close" lacks_window "$APP_TITLE"
        note "the error box '$APP_TITLE' was shown and closed"
        ;;
    esac
    note "the tool survived an owner that $([ "$how" = gone ] && echo "was gone" || echo "vanished at '$how'")"
    case $TOOL in
      nordaq) import_text "$POINT_INFO" ;;
      velmor) import_text "山頂,37.122552,139.255102,1137,Tokyo" ;;
    esac
    copies CopyStd "55396344.11$([ "$TOOL" = velmor ] && echo N || true)"
  done
  quit_tool
}

# The window on the screen: a plain margin of the window's colour inside the frame on every side,
# the controls drawn just inside it; and the names a task bar or dock shows for it, matched by
# the tool's desktop entry.
scenario_frame() {
  start_tool
  local width=$((CLIENT_WIDTH + 2 * BORDER)) height=$((335 + 2 * BORDER))
  local face
  face=$(colours_in 0 0 1 1)
  face=${face% }
  expect_plain "$face" "the left margin" 0 0 "$BORDER" "$height"
  expect_plain "$face" "the right margin" "$((width - BORDER))" 0 "$BORDER" "$height"
  expect_plain "$face" "the top margin" 0 0 "$width" "$BORDER"
  expect_plain "$face" "the bottom margin" 0 "$((height - BORDER))" "$width" "$BORDER"
  note "a plain margin of $BORDER pixels in $face surrounds the client area"

  # The copy buttons begin at client x 2, the top row at client y 2: the client area's first two
  # columns and rows stay plain there, and the buttons' edges are drawn right after.
  local rows_top=$((BORDER + 191)) rows_height=$((311 + 20 - 191))
  expect_plain "$face" "the client area left of the copy buttons" "$BORDER" "$rows_top" 2 "$rows_height"
  expect_drawn "$face" "the copy buttons' left edge" "$((BORDER + 2))" "$rows_top" 1 "$rows_height"
  expect_plain "$face" "the client area above the top row" "$BORDER" "$BORDER" "$CLIENT_WIDTH" 2
  expect_drawn "$face" "the top row's upper edge" "$((BORDER + 4))" "$((BORDER + 2))" 100 1
  # Btn1tab and the LLEG buttons end at client x 293; what is right of them is the window's.
  local right=$((BORDER + 294)) rest=$((CLIENT_WIDTH - 294))
  expect_drawn "$face" "Btn1tab's right edge" "$((right - 1))" "$((BORDER + 134))" 1 "$SUMMARY_HEIGHT"
  expect_plain "$face" "the client area right of Btn1tab" "$right" "$((BORDER + 134))" "$rest" "$SUMMARY_HEIGHT"
  expect_drawn "$face" "the LLEG buttons' right edge" "$((right - 1))" "$rows_top" 1 "$rows_height"
  expect_plain "$face" "the client area right of the LLEG buttons" "$right" "$rows_top" "$rest" "$rows_height"
  note "the controls sit at their designed places inside the margin"

  # The dock matches the window to the desktop entry by WM_CLASS and shows the entry's Name; the
  # window's icon name is the same application title. The caption stays the window's own.
  local names entry="$APPS_DIR/$TOOL/$TOOL.desktop"
  mapfile -t names < <("$X11_PEER" names "$WIN")
  [ "${names[1]}" = "$TOOL" ] || fail "WM_CLASS is '${names[0]}', '${names[1]}', not of class $TOOL"
  [ "${names[2]}" = "$APP_TITLE" ] || fail "the icon name is '${names[2]}', not '$APP_TITLE'"
  grep -qx "StartupWMClass=${names[1]}" "$entry" || fail "$entry does not name the class ${names[1]}"
  grep -qx "Name=$APP_TITLE" "$entry" || fail "$entry is not named '$APP_TITLE'"
  note "WM_CLASS ${names[1]}, icon name and desktop entry name '$APP_TITLE'"
  quit_tool
}

# A long text that the program writes into Edit1 shows its beginning. Compared on the screen:
# two texts with the same beginning and different ends look the same in the box, while a text
# with a different beginning looks different.
scenario_long_text() {
  start_tool
  local start="北海道河東郡上士幌町字ぬかびら源泉郷北区四十八番地の二十三先にある旧国鉄士幌線の"
  local other="沖縄県八重山郡竹富町字波照間の日本最南端の碑から北へ三百メートルほど行った畑の"
  local box=($((BORDER + 4)) $((BORDER + 30)) 288 23)
  local shown=() texts=("$other" "$start 第一の終わり" "$other" "$start まったく別の終わり方をする二番目")
  local i now
  now=$(digest_of "${box[@]}")
  for i in "${!texts[@]}"; do
    case $TOOL in
      nordaq) import_text "住所:${texts[i]}（付近の住所。正確な所属を示すとは限らない。）
37度12分25.52秒 139度25分51.02秒
標高:1137m（10m）" ;;
      velmor) import_text "${texts[i]},37.122552,139.255102,1137,WGS84" ;;
    esac
    copies CopyStd 55396344.11
    # Each text begins differently from the one before: the box changes.
    wait_until "$COPY_BOUND" "Edit1 to show import $i" digest_differs "$now" "${box[@]}"
    now=$(digest_of "${box[@]}")
    shown+=("$now")
  done
  [ "${shown[1]}" = "${shown[3]}" ] || fail "Edit1 shows the two texts with one beginning differently"
  note "Edit1 shows the beginning of a long imported text"
  quit_tool
}
digest_differs() {
  local before=$1
  shift
  [ "$(digest_of "$@")" != "$before" ]
}

# The text copied last stays on the clipboard after the tool ends, where a clipboard manager
# runs: the tool hands it over on the way out. Without a manager, or when the tool is killed and
# cannot hand anything over, the text goes with the tool.
scenario_clipboard_manager() {
  local text="000°00'00.00\""
  local way
  for way in no_manager button close_box killed; do
    [ "$way" = button ] && start_clipboard_manager
    start_tool
    click RB3 # a calculation of the empty position fills the boxes
    copy_from SBk "$text"
    case $way in
      no_manager | button) quit_tool ;;
      close_box)
        "$X11_PEER" close "$WIN"
        expect_exit_zero
        ;;
      killed)
        local pid=$TOOL_PID
        TOOL_PID=""
        kill -KILL "$pid"
        wait_until "$EXIT_BOUND" "the killed tool to end" gone "$pid"
        ;;
    esac
    case $way in
      no_manager | killed)
        wait_until "$COPY_BOUND" "the clipboard to go with the tool" clipboard_has_no_owner
        note "$way: the clipboard is empty after the tool"
        ;;
      *)
        wait_until "$COPY_BOUND" "the clipboard manager to hold the clipboard" manager_holds_clipboard
        printf '%s' "$text" >"$WORK/want"
        clipboard_is "$WORK/want" || fail "$way: the clipboard manager holds something else"
        # Qt says so when the manager did not take the text in time.
        ! grep -q "clipboard manager" "$WORK/tool.log" || fail "$way: $(cat "$WORK/tool.log")"
        note "$way: the clipboard manager holds '$text' after the tool"
        ;;
    esac
  done
  stop_clipboard_manager
}

# ---------------------------------------------------------------------------------------------

[ $# -eq 2 ] || { echo "usage: scenarios.sh nordaq|velmor SCENARIO" >&2; exit 2; }
require_display
use_tool "$1"
declare -F "scenario_$2" >/dev/null || fail "no scenario '$2'"
"scenario_$2"
