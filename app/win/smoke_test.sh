#!/usr/bin/env bash
# Smoke test of tarvex.exe under Wine on a virtual display, on a small
# fixture install that this script builds:
#   - the window "Tarvex" appears centred at 927 x 667 with its controls in
#     place; slots show picked textures, the game's own textures (marked)
#     and nothing; both banner strips rotate the drop-in's banners;
#     screenshots of all this go to build/screenshots/ for the user guide;
#   - hover pictures stay until the pointer is over a free spot; Tab,
#     Shift+Tab, Space on ADD, the slots from the keyboard (arrows, and
#     Enter opening the open dialog), the focus back after a message;
#   - a right click on a slot opens the slot menu, and so does Shift+F10 on
#     a focused slot, over that slot; Escape closes it;
#   - a second start shows "Already running !" and ends;
#   - the close button ends the program;
#   - with data\fifa.fat removed, "Missing " + its path and then
#     "Missing files ! Please re-install !" show, and the program ends.
# Usage: [TARVEX_HOST_BUILD=DIR] smoke_test.sh ROOT BUILD_DIR
# Under ./run the display and the Wine session are the run's; alone, the
# script starts its own.
set -euo pipefail
ROOT=$(cd "$1" && pwd)
BUILD=$(cd "$2" && pwd)
EXE="$BUILD/app/win/tarvex.exe"
PROBE="$BUILD/app/win/tarvex_probe.exe"
WORK="$BUILD/smoke"
GAME="$WORK/game"
SHOTS="$ROOT/build/screenshots"
# The native tools, to make the game's archive: those of the build the
# Windows build took its generated files from (TARVEX_HOST_BUILD).
HOST=${TARVEX_HOST_BUILD:-$(sed -n 's/^TARVEX_HOST_BUILD:PATH=//p' "$BUILD/CMakeCache.txt" 2>/dev/null || true)}
HOST=${HOST:-$ROOT/build/native}

source "$ROOT/tools/testing/wine_session.sh"
TARVEX_PROBE=$PROBE TARVEX_PROBE_LIST="$WORK/probe.txt" TARVEX_PROBE_WAITING="the probe to show"

fail() { echo "SMOKE FAIL: $*" >&2; [ -f "$WORK/probe.txt" ] && cat "$WORK/probe.txt" >&2; exit 1; }
shows_not() { ! shows "$1"; }
ended() { ! kill -0 "$1" 2>/dev/null; }
# Answers the message box that shows TEXT with its default button (Return)
# and waits until it has closed. The key goes where the X focus is, and
# from there to the control with Wine's focus: both are waited for first.
answer_box() {
  local text=$1 box
  box=$(tarvex_window 'w != 927') || fail "no message box to answer"
  key_to_box "${box%% *}" Return || fail "the message box \"$text\" took no key"
  wait_until 10 "the message box \"$text\" to close" shows_not "\"$text\"" || fail "the message box \"$text\" did not close"
}

# ---- fixture install
rm -rf "$WORK"
mkdir -p "$GAME/data/cmn" "$GAME/QUOR/BOOT/texture" "$GAME/QUOR/BOOT/boots" "$GAME/QUOR/_com" "$GAME/QUOR/_adv"
for f in fifa10.exe data/fifa.fat data/cmn/fifa.db QUOR/fifafs.exe QUOR/gfxpak.exe QUOR/ea.exe; do
  echo placeholder >"$GAME/$f"
done
cp "$EXE" "$GAME/QUOR/BOOT/tarvex.exe"
cp "$ROOT/app/win/dropin/id.txt" "$GAME/QUOR/BOOT/id.txt"
head -c 33000 /dev/zero >"$GAME/QUOR/BOOT/temp.btm"
# Two picked textures (boots -17 and -16) and the drop-in's banners.
convert -size 256x256 gradient:'#1d6fd6-#0b1e3a' -fill '#ffd23c' -draw 'rectangle 0,110 256,146' \
  "PNG32:$GAME/QUOR/BOOT/texture/-17.png"
convert -size 256x256 gradient:'#e0202a-#3a0608' -fill white -draw 'rectangle 118,0 138,256' \
  "PNG32:$GAME/QUOR/BOOT/texture/-16.png"
cp "$BUILD"/tools/banners/_com/*.jpg "$GAME/QUOR/_com/"
cp "$BUILD"/tools/banners/_adv/*.jpg "$GAME/QUOR/_adv/"
# The game's archive holds boots -17, -15 and -14, as an import leaves
# them: packages from the template with a texture put in, compressed and
# stored in an example archive by the native tools. Slot 0 (-17) shows the
# pick, slots 2 and 3 the game's textures, slot 4 (-13) nothing.
PACKAGES="$WORK/packages"
mkdir -p "$PACKAGES"
convert -size 256x256 xc:'#f4f4f0' -fill '#111111' -draw 'polygon 0,150 256,60 256,100 0,190' \
  -fill '#c8102e' -draw 'rectangle 0,226 256,256' "PNG32:$PACKAGES/-15.png"
convert -size 256x256 gradient:'#ff8a00-#7a2e00' -fill '#101010' -draw 'rectangle 0,40 256,62' \
  -draw 'rectangle 0,194 256,216' "PNG32:$PACKAGES/-14.png"
cp "$PACKAGES/-15.png" "$PACKAGES/-17.png"
for boot in -17 -15 -14; do
  cp "$HOST/tools/temp.btm" "$PACKAGES/t20__$boot.fsh"
  "$HOST/tools/gfxpak" -r "$PACKAGES/t20__$boot.fsh" "$PACKAGES/$boot.png" clet >/dev/null
done
(cd "$PACKAGES" && "$HOST/tools/fifafs" -compress 't20__*.fsh' >/dev/null)
"$HOST/cli/tarvex-cli" example "$WORK/example"
cp "$WORK/example/zdata_04.big" "$GAME/data/zdata_04.big"
"$HOST/tools/gfxpak" -p "$GAME/data/zdata_04.big" "$PACKAGES"/t20__*.fsh >/dev/null
# An earlier import replaced the game's own -17, which is kept: its slot
# menu can offer every item.
mkdir -p "$GAME/QUOR/BOOT/originals/zdata_04.big"
cp "$PACKAGES/t20__-17.fsh" "$GAME/QUOR/BOOT/originals/zdata_04.big/t20__-17.fsh"

# ---- display and Wine: those of ./run when it runs this, otherwise our own
TARVEX=""
cleanup() {
  if [ -n "$TARVEX" ]; then kill "$TARVEX" 2>/dev/null || true; fi
  end_session
}
trap cleanup EXIT
join_or_start_session "$BUILD"

# ---- the main window
wine "$GAME/QUOR/BOOT/tarvex.exe" >/dev/null 2>&1 </dev/null &
TARVEX=$!
wait_for '^window "Tarvex" .* size 927 667 ' 40 || fail "the main window did not appear at 927 x 667"
grep -Eq '^font Arial (Arial|Liberation Sans)$' "$WORK/probe.txt" ||
  fail "Arial renders with no metric-compatible face (install fonts-liberation)"
read -r _ SCREEN_W SCREEN_H < <(head -1 "$WORK/probe.txt")
LEFT=$(((SCREEN_W - 927) / 2)) TOP=$(((SCREEN_H - 667) / 2))
grep -q "^window \"Tarvex\" at $LEFT $TOP size 927 667 client 927 667 enabled" "$WORK/probe.txt" ||
  fail "the main window is not centred on the $SCREEN_W x $SCREEN_H screen"
expect_control() {  # class x y w h [text]
  grep -Fq "  control $1 $2 $3 $4 $5 visible${6:+ \"$6\"}" "$WORK/probe.txt" || fail "no $1 at $2,$3 size $4 x $5 ${6:-}"
}
expect_control ListBox 14 73 126 196
expect_control Edit 167 93 57 25 1
expect_control Edit 167 144 57 22 101
expect_control TarvexControl 44 289 169 17 Status
grep -Eq '  control ComboBox 16 398 210 2[34] visible' "$WORK/probe.txt" || fail "no name selector at 16,398 size 210 x 24"
expect_control Edit 16 455 209 25 "Enter Name To Search Here..."
expect_control ListBox 16 490 210 114
expect_control TarvexControl 16 427 209 22 "Boot ID | Player ID"
expect_control TarvexControl 901 6 19 18
expect_control TarvexControl 877 6 19 18
expect_control TarvexControl 42 322 75 22
expect_control TarvexControl 121 322 75 22
expect_control TarvexControl 117 370 75 22
expect_control TarvexControl 150 176 75 22
expect_control TarvexControl 150 200 75 22
expect_control TarvexControl 150 224 75 22
expect_control TarvexControl 245 61 88 88 "Click to load the texture"
expect_control TarvexControl 342 61 88 88 "Click to load the texture"
expect_control TarvexControl 438 61 88 88 "In the game now: t20__-15.fsh. Click to replace it."
expect_control TarvexControl 535 61 88 88 "In the game now: t20__-14.fsh. Click to replace it."
expect_control TarvexControl 630 61 88 88 "Click to load the texture"
expect_control TarvexControl 823 509 88 88
expect_control TarvexControl 246 45 25 17 -17
expect_control TarvexControl 822 493 25 17 198
expect_control TarvexControl 10 619 37 17 "> Root"
expect_control TarvexControl 245 619 46 17 "> About"
expect_control TarvexControl 8 640 200 20
expect_control TarvexControl 563 641 350 20
grep -q '    items 54 selected 0' "$WORK/probe.txt" || fail "the boot list does not hold the 54 default boots"
grep -A1 'items 54' "$WORK/probe.txt" | grep -q 'item "-17"' || fail "the boot list does not start with -17"

# `grab X Y W H IMPORT_ARGS...`: the screen's area of W x H at X,Y in the
# window, taken by ImageMagick's import, which writes it as IMPORT_ARGS say.
grab() {
  import -display "$DISPLAY" -window root -crop "$3x$4+$((LEFT + $1))+$((TOP + $2))" +repage "${@:5}"
}
# What the screen shows in an area of the window (x y w h), as a hash.
pixels() { grab "$@" rgb:- | md5sum; }
looks() { [ "$(pixels "$1" "$2" "$3" "$4")" = "$5" ]; }
looks_not() { ! looks "$@"; }
# An area that shows a picture (not one flat colour) and holds still.
LAST_STILL=""
settled() {
  local now
  [ "$(grab "$@" -format '%[fx:standard_deviation>0]' info:)" = 1 ] || return 1
  now=$(pixels "$@")
  [ "$now" = "$LAST_STILL" ] && return 0
  LAST_STILL=$now
  return 1
}

xdotool mousemove 1 1  # off the window: no tooltip in the picture
wait_until 20 "the left banner to fade in" settled 8 640 200 20 || fail "the left banner did not show"
wait_until 20 "the right banner to fade in" settled 563 641 350 20 || fail "the right banner did not show"
mkdir -p "$SHOTS"
shoot() {  # name x y w h, in the window
  grab "$2" "$3" "$4" "$5" "$SHOTS/$1"
  echo "screenshot: $SHOTS/$1"
}
shoot tarvex-main.png 0 0 927 667
# The first row of slots: picked, picked, the game's two, nothing.
looks_not 438 61 88 88 "$(pixels 630 61 88 88)" || fail "the slot of boot -15 shows nothing"
shoot tarvex-slots.png 240 40 490 114

# ---- both strips rotate: each shows another banner of its folder within
# two rotations (3 s each; a banner can come again only first after a new
# cycle began). The bottom of the window is shot twice in a row until both
# shots agree (no fade under way); the strips are compared in those shots.
BOTTOM="$WORK/bottom"
still_bottom() {
  local shot
  for shot in 1 2; do
    grab 0 612 927 55 "PNG24:$BOTTOM-$shot.png"
  done
  [ "$(convert "$BOTTOM-1.png" rgb:- | md5sum)" = "$(convert "$BOTTOM-2.png" rgb:- | md5sum)" ]
}
strips() { echo "$(convert "$1" -crop 200x20+8+28 +repage rgb:- | md5sum) $(convert "$1" -crop 350x20+563+29 +repage rgb:- | md5sum)"; }
wait_until 15 "the banner strips to hold still" still_bottom || fail "the banner strips never held still"
cp "$BOTTOM-2.png" "$SHOTS/tarvex-banners-1.png"
read -r LEFT_BEFORE _ RIGHT_BEFORE _ < <(strips "$BOTTOM-2.png")
LEFT_MOVED="" RIGHT_MOVED=""
both_rotated() {
  still_bottom || return 1
  local left right
  read -r left _ right _ < <(strips "$BOTTOM-2.png")
  [ "$left" != "$LEFT_BEFORE" ] && LEFT_MOVED=1
  [ "$right" != "$RIGHT_BEFORE" ] && RIGHT_MOVED=1
  [ -n "$LEFT_MOVED" ] && [ -n "$RIGHT_MOVED" ]
}
wait_until 30 "both banner strips to show another banner" both_rotated ||
  fail "the banner strips did not rotate (left ${LEFT_MOVED:-still}, right ${RIGHT_MOVED:-still})"
cp "$BOTTOM-2.png" "$SHOTS/tarvex-banners-2.png"
# The guide's picture of a rotation is the same in every run, although the
# banners come in random order: the first rotation shows one of the left
# strip's two other banners (the right strip's other one is certain), so
# the left strip is watched until it has shown both, and the picture shows
# the one whose pixels' checksum sorts first. Every strip in it is one the
# screen showed; no time goes into the files.
LEFT_AREA=200x20+8+28
SECOND_LEFT=$(convert "$BOTTOM-2.png" -crop "$LEFT_AREA" +repage rgb:- | md5sum | cut -c1-32)
convert "$BOTTOM-2.png" -crop "$LEFT_AREA" +repage "PNG24:$WORK/left-$SECOND_LEFT.png"
THIRD_LEFT=""
third_left() {
  still_bottom || return 1
  local left
  read -r left _ < <(strips "$BOTTOM-2.png")
  [ "$left" != "$LEFT_BEFORE" ] && [ "$left" != "$SECOND_LEFT" ] || return 1
  THIRD_LEFT=$left
  convert "$BOTTOM-2.png" -crop "$LEFT_AREA" +repage "PNG24:$WORK/left-$THIRD_LEFT.png"
}
wait_until 20 "the left banner strip to show its third banner" third_left ||
  fail "the left banner strip did not show its third banner"
FIRST_IN_ORDER=$(printf '%s\n' "$SECOND_LEFT" "$THIRD_LEFT" | LC_ALL=C sort | head -n 1)
convert "$SHOTS/tarvex-banners-2.png" "$WORK/left-$FIRST_IN_ORDER.png" -geometry +8+28 -composite \
  -define png:exclude-chunks=date,time "PNG24:$SHOTS/tarvex-banners-2.png"
convert "$SHOTS/tarvex-banners-1.png" -size 927x6 xc:white "$SHOTS/tarvex-banners-2.png" -append +repage \
  -define png:exclude-chunks=date,time "$SHOTS/tarvex-banners.png"
echo "screenshots: $SHOTS/tarvex-banners-1.png, -2.png and both in tarvex-banners.png"

# ---- hover and restore: a button keeps its hover picture when the pointer
# goes straight onto another control, and a link its hover colour, until
# the pointer is over a free spot. The window handles the pointer's moves
# in order: once the link shows its hover colour, the moves before it have
# been handled.
IMPORT_NORMAL=$(pixels 42 322 75 22)
LINK_NORMAL=$(pixels 10 619 37 17)
xdotool mousemove $((LEFT + 80)) $((TOP + 333)) mousemove $((LEFT + 82)) $((TOP + 334))
wait_until 10 "IMPORT's hover picture" looks_not 42 322 75 22 "$IMPORT_NORMAL" || fail "IMPORT shows no hover picture"
xdotool mousemove $((LEFT + 60)) $((TOP + 150))  # onto the boot list
xdotool mousemove $((LEFT + 20)) $((TOP + 626)) mousemove $((LEFT + 22)) $((TOP + 627))
wait_until 10 "the hover colour of \"> Root\"" looks_not 10 619 37 17 "$LINK_NORMAL" ||
  fail "\"> Root\" shows no hover colour"
looks_not 42 322 75 22 "$IMPORT_NORMAL" || fail "IMPORT lost its hover picture over the boot list or a link"
xdotool mousemove $((LEFT + 600)) $((TOP + 20)) mousemove $((LEFT + 602)) $((TOP + 21))
wait_until 10 "the normal colour of \"> Root\"" looks 10 619 37 17 "$LINK_NORMAL" ||
  fail "\"> Root\" did not get its normal colour back"
wait_until 10 "IMPORT's normal picture over a free spot" looks 42 322 75 22 "$IMPORT_NORMAL" ||
  fail "IMPORT kept its hover picture over a free spot"

# ---- keyboard: Tab from FROM reaches TO and types nothing; Tab goes on to
# ADD, Space runs it; after its message the focus is back on ADD.
focus_on() { shows "^  focus $1\$"; }
xdotool mousemove $((LEFT + 195)) $((TOP + 102)) click 1
wait_until 10 "the focus in FROM" focus_on "Edit 167 93" || fail "a click into FROM did not focus it"
xdotool key ctrl+a BackSpace
wait_for '  control Edit 167 93 57 25 visible ""' 10 || fail "Ctrl+A and Backspace did not empty FROM"
xdotool key Tab
wait_until 10 "the focus in TO" focus_on "Edit 167 144" || fail "Tab from FROM did not reach TO"
shows '  control Edit 167 144 57 22 visible "101"' || fail "Tab changed TO"
xdotool key shift+Tab
wait_until 10 "the focus back in FROM" focus_on "Edit 167 93" || fail "Shift+Tab from TO did not reach FROM"
xdotool key Tab Tab
wait_until 10 "the focus on ADD" focus_on "TarvexControl 150 176" || fail "Tab from TO did not reach ADD"
xdotool key space
wait_for '"Please enter number !"' 20 || fail "Space on ADD did not run it"
answer_box "Please enter number !"
wait_until 10 "the focus back on ADD" focus_on "TarvexControl 150 176" ||
  fail "after the message the focus did not come back to ADD"

# ---- the slots from the keyboard: Shift+Tab from ADD goes back over TO and
# FROM to the page of slots, which takes the focus on its first slot; Right
# moves it to the second (boot -16), Enter opens the open dialog for it;
# Escape cancels it and the focus is back on that slot.
xdotool key shift+Tab shift+Tab shift+Tab
wait_until 10 "the focus on the first slot" focus_on "TarvexControl 245 61" ||
  fail "Shift+Tab from ADD, TO and FROM did not reach the slots"
xdotool key Right
wait_until 10 "the focus on the second slot" focus_on "TarvexControl 342 61" || fail "Right did not move to the next slot"
xdotool key Return
wait_for '^window "Open File" ' 20 || fail "Enter on a slot did not open the open dialog"
DIALOG=$(xdotool search --onlyvisible --name '^Open File$' | head -1)
[ -n "$DIALOG" ] || fail "no X window for the open dialog"
timeout 10 xdotool windowfocus --sync "$DIALOG" || fail "the open dialog did not take the X focus"
wait_until 10 "a control of the open dialog to have the focus" has_focus '^window "Open File" ' '^  focus ' ||
  fail "no control of the open dialog has the focus"
xdotool key Escape
wait_until 10 "the open dialog to close" shows_not '^window "Open File" ' || fail "Escape did not close the open dialog"
MAIN_X=$(tarvex_window 'w == 927 && h == 667') || fail "no X window for the main window"
timeout 10 xdotool windowfocus --sync "${MAIN_X%% *}" || fail "the main window did not take the X focus"
wait_until 10 "the focus back on the second slot" focus_on "TarvexControl 342 61" ||
  fail "after the open dialog the focus did not come back to the slot"

# ---- the slot menu: a right click on slot 0 (boot -17: picked, its
# original kept) opens it with every item; Escape closes it. From the
# keyboard, Shift+F10 on the focused slot (the second, from above) opens
# its menu over it.
menu_open() { shows '^menu at '; }
menu_closed() { ! menu_open; }
expect_menu_items() {
  # Where Wine lets the probe read another program's menu.
  if ! grep -q '^  item "[^"]' "$WORK/probe.txt"; then
    echo "the slot menu's items cannot be read from another program here; its picture shows them"
    return 0
  fi
  local item
  for item in "Remove the picked texture\"" "Put the game's own texture back\"" "Put all the game's own boots back\"" \
    "Save the game's texture as" "Save all the game's boots to a folder"; do
    grep -F "  item \"$item" "$WORK/probe.txt" | grep -q '" enabled' || fail "the slot menu has no enabled item \"$item\""
  done
}
xdotool mousemove $((LEFT + 280)) $((TOP + 100)) click 3
wait_until 10 "the slot menu" menu_open || fail "a right click on a slot opened no menu"
expect_menu_items
read -r MX MY MW MH < <(grep '^menu at ' "$WORK/probe.txt" | head -1 | awk '{print $3, $4, $6, $7}')
# The menu over the first slots, for the user guide: from the window's
# left edge of the slots to a little past the menu.
SW=$((MX + MW - LEFT - 240 + 12)) SH=$((MY + MH - TOP - 40 + 12))
((SW < 390)) && SW=390
((SH < 114)) && SH=114
shoot tarvex-slot-menu.png 240 40 "$SW" "$SH"
xdotool key Escape
wait_until 10 "the slot menu to close" menu_closed || fail "Escape did not close the slot menu"
wait_until 10 "the focus still on the second slot" focus_on "TarvexControl 342 61" ||
  fail "the slot menu took the focus from the second slot"
xdotool key shift+F10
wait_until 10 "the slot menu from the keyboard" menu_open || fail "Shift+F10 on a slot opened no menu"
grep -q "^menu at $((LEFT + 386)) $((TOP + 105)) " "$WORK/probe.txt" ||
  fail "the menu from the keyboard is not over the middle of the second slot ($(grep '^menu at' "$WORK/probe.txt"))"
xdotool key Escape
wait_until 10 "the slot menu to close" menu_closed || fail "Escape did not close the slot menu"
shows '    items 54 selected 0' || fail "the slot menu changed the boot list's selection"

# ---- a second start
wine "$GAME/QUOR/BOOT/tarvex.exe" >/dev/null 2>&1 </dev/null &
SECOND=$!
wait_for '"Already running !"' 30 || fail "the second start did not say \"Already running !\""
answer_box "Already running !"
wait_until 30 "the second instance to end" ended "$SECOND" || fail "the second instance did not end"
shows '^window "Tarvex" .* size 927 667 ' || fail "the first instance went with the second"

# ---- window drag: the left button on a free spot moves the window; the
# right button and the left button on a control do not. Each step of the
# left-button drag waits until the window has followed, so the button is
# let go only while the window is being moved.
main_at() { probe; grep -o '^window "Tarvex" at [0-9-]* [0-9-]* size 927 667' "$WORK/probe.txt" | awk '{print $4, $5}'; }
main_is_at() { [ "$(main_at)" = "$1 $2" ]; }
quick_drag() {  # from x y, by dx dy, button: no window should follow
  xdotool mousemove "$1" "$2" mousedown "$5" mousemove $(($1 + $3 / 2)) $(($2 + $4 / 2)) \
    mousemove $(($1 + $3)) $(($2 + $4)) mouseup "$5"
}
quick_drag $((LEFT + 600)) $((TOP + 20)) 40 30 3
quick_drag $((LEFT + 60)) $((TOP + 100)) 40 30 1  # on the boot list
xdotool mousemove $((LEFT + 600)) $((TOP + 20)) mousedown 1
for i in 1 2 3 4 5; do
  xdotool mousemove $((LEFT + 600 + 8 * i)) $((TOP + 20 + 6 * i))
  wait_until 10 "the window to follow the drag to $((LEFT + 8 * i)),$((TOP + 6 * i))" \
    main_is_at $((LEFT + 8 * i)) $((TOP + 6 * i)) ||
    fail "a left-button drag on the background did not move the window as it should ($(main_at)); the right-button drag or the drag on the boot list may have moved it"
done
xdotool mouseup 1
LEFT=$((LEFT + 40)) TOP=$((TOP + 30))

# ---- "> About" opens the about box; a second click leaves one. The hover
# colour of "> Root" afterwards shows that the second click has been handled.
xdotool mousemove $((LEFT + 260)) $((TOP + 627)) click 1
wait_for '^window "Tarvex \| ABOUT" .* client 369 286 ' 20 || fail "no about box of 369 x 286"
xdotool click 1
xdotool mousemove $((LEFT + 20)) $((TOP + 626)) mousemove $((LEFT + 22)) $((TOP + 627))
wait_until 10 "the hover colour of \"> Root\"" looks_not 10 619 37 17 "$LINK_NORMAL" || fail "\"> Root\" shows no hover colour"
probe
[ "$(grep -c '^window "Tarvex | ABOUT"' "$WORK/probe.txt")" = 1 ] || fail "more than one about box"
grep -Fq '  control TarvexControl 64 263 89 17 visible "1.0"' "$WORK/probe.txt" || fail "no version label"
grep -Fq '  control TarvexControl 192 263 170 17 visible "October 11th 2009"' "$WORK/probe.txt" || fail "no build label"
ABOUT_LINE=$(grep '^window "Tarvex | ABOUT"' "$WORK/probe.txt")
read -r AX AY AW AH < <(echo "$ABOUT_LINE" | awk '{print $6, $7, $9, $10}')
xdotool mousemove 1 1
about_still() { settled $((AX - LEFT)) $((AY - TOP)) "$AW" "$AH"; }
LAST_STILL=""
wait_until 10 "the about box to hold still" about_still || fail "the about box does not show"
grab $((AX - LEFT)) $((AY - TOP)) "$AW" "$AH" "$SHOTS/tarvex-about.png"
echo "screenshot: $SHOTS/tarvex-about.png"

# ---- Escape and Enter close the about box; then Tab reaches the row of
# links: Shift+Tab from FROM goes back over the slots and the boot list to
# it, its first link "> Root", and Right twice moves to "> Help".
about_x() { xdotool search --onlyvisible --name '^Tarvex \| ABOUT$' 2>/dev/null | head -n 1 | grep .; }
about_gone() { shows_not '^window "Tarvex \| ABOUT"'; }
for key in Escape Return; do
  if ! about_x >/dev/null; then
    xdotool mousemove $((LEFT + 260)) $((TOP + 627)) click 1
    wait_for '^window "Tarvex \| ABOUT" ' 20 || fail "\"> About\" did not open the about box again"
  fi
  wait_until 10 "an X window of the about box" about_x >/dev/null || fail "no X window for the about box"
  timeout 10 xdotool windowfocus --sync "$(about_x)" || fail "the about box did not take the X focus"
  xdotool key "$key"
  wait_until 10 "the about box to close on $key" about_gone || fail "$key did not close the about box"
done
MAIN_X=$(tarvex_window 'w == 927 && h == 667') || fail "no X window for the main window"
timeout 10 xdotool windowfocus --sync "${MAIN_X%% *}" || fail "the main window did not take the X focus"
xdotool mousemove $((LEFT + 195)) $((TOP + 102)) click 1
wait_until 10 "the focus in FROM" focus_on "Edit 167 93" || fail "a click into FROM did not focus it"
xdotool key shift+Tab shift+Tab shift+Tab
wait_until 10 "the focus on \"> Root\"" focus_on "TarvexControl 10 619" ||
  fail "Shift+Tab from FROM over the slots and the boot list did not reach the row of links"
xdotool key Right Right
wait_until 10 "the focus on \"> Help\"" focus_on "TarvexControl 96 619" || fail "Right, Right did not reach \"> Help\""

# ---- the close button ends the program (and takes the about box along)
MAIN=$(tarvex_window 'w == 927 && h == 667') || fail "no X window for the main window"
read -r _ X Y <<<"$MAIN"
xdotool mousemove $((X + 910)) $((Y + 15)) click 1
wait_until 30 "the program to end" ended "$TARVEX" || fail "the close button did not end the program"
TARVEX=""

# ---- a missing required file
rm "$GAME/data/fifa.fat"
wine "$GAME/QUOR/BOOT/tarvex.exe" >/dev/null 2>&1 </dev/null &
TARVEX=$!
GAME_WIN="Z:$(echo "$GAME" | tr / '\\\\')"
wait_for '"Missing .*data\\fifa.fat"' 30 || fail "no \"Missing ...fifa.fat\" message"
grep -Fq "\"Missing $GAME_WIN\\data\\fifa.fat\"" "$WORK/probe.txt" || fail "the message does not name $GAME_WIN\\data\\fifa.fat"
grep -q 'size 927 667' "$WORK/probe.txt" && fail "the main window showed although a file is missing"
answer_box "Missing $GAME_WIN\\data\\fifa.fat"
wait_for '"Missing files ! Please re-install !"' 30 || fail "no \"Missing files ! Please re-install !\""
answer_box "Missing files ! Please re-install !"
wait_until 30 "the program to end" ended "$TARVEX" || fail "the program did not end after the two messages"
TARVEX=""
echo "smoke test passed"
