#!/usr/bin/env bash
# Smoke test of tarvex.exe under Wine on a virtual display, on a small
# fixture install that this script builds:
#   - the window "Tarvex" appears centred at 927 x 667 with its controls in
#     place, and a screenshot of it is saved as build/tarvex-main.png;
#   - a second start shows "Already running !" and ends;
#   - the close button ends the program;
#   - with data\fifa.fat removed, "Missing " + its path and then
#     "Missing files ! Please re-install !" show, and the program ends.
# Usage: smoke_test.sh ROOT BUILD_DIR   (WINEPREFIX etc. come from ./run)
set -euo pipefail
ROOT=$(cd "$1" && pwd)
BUILD=$(cd "$2" && pwd)
EXE="$BUILD/app/win/tarvex.exe"
PROBE="$BUILD/app/win/tarvex_probe.exe"
WORK="$BUILD/smoke"
GAME="$WORK/game"
SHOT="$ROOT/build/tarvex-main.png"
export WINEDEBUG=-all

fail() { echo "SMOKE FAIL: $*" >&2; [ -f "$WORK/probe.txt" ] && cat "$WORK/probe.txt" >&2; exit 1; }
probe() { wine "$PROBE" "$@" >"$WORK/probe.txt" 2>/dev/null </dev/null || true; tr -d '\r' <"$WORK/probe.txt" >"$WORK/p" && mv "$WORK/p" "$WORK/probe.txt"; }
# Waits until the probe's listing matches a pattern (grep -E), up to $2 seconds.
wait_for() {
  local pattern=$1 seconds=${2:-20} i
  for ((i = 0; i < seconds * 2; i++)); do
    probe
    grep -Eq -- "$pattern" "$WORK/probe.txt" && return 0
    sleep 0.5
  done
  return 1
}
# The X window id of the Tarvex window (or message box) of a given size.
x_window() {
  local w=$1 h=$2 id
  for id in $(xdotool search --onlyvisible --name '^Tarvex$' 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$id")"
    if [ "$WIDTH" = "$w" ] && [ "$HEIGHT" = "$h" ]; then echo "$id"; return 0; fi
  done
  return 1
}
# Answers the message box that shows TEXT with its default button (Return),
# and tries again while that text stays on screen.
answer_box() {
  local text=$1 id attempt
  for attempt in 1 2 3 4 5; do
    id=$(xdotool search --onlyvisible --name '^Tarvex$' 2>/dev/null | while read -r w; do
      eval "$(xdotool getwindowgeometry --shell "$w")"
      [ "$WIDTH" != 927 ] && echo "$w"
    done | head -1)
    [ -n "$id" ] || fail "no message box to answer"
    xdotool windowfocus --sync "$id" 2>/dev/null || true
    xdotool key Return
    sleep 1
    probe
    grep -Fq -- "\"$text\"" "$WORK/probe.txt" || return 0
  done
  fail "the message box \"$text\" did not close"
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
# Two textures and one banner per strip, so that the screenshot shows them.
FONT=/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf
convert -size 256x256 gradient:'#1d6fd6-#0b1e3a' -fill '#ffd23c' -draw 'rectangle 0,110 256,146' \
  "PNG32:$GAME/QUOR/BOOT/texture/-17.png"
convert -size 256x256 gradient:'#e0202a-#3a0608' -fill white -draw 'rectangle 118,0 138,256' \
  "PNG32:$GAME/QUOR/BOOT/texture/-16.png"
convert -size 200x20 gradient:'#2b5d2b-#122512' -font "$FONT" -fill white -pointsize 12 -gravity center \
  -annotate 0 'FIFA 10 BOOT PACK' "$GAME/QUOR/_com/200\`20\`pack.jpg"
convert -size 350x20 gradient:'#5a3a00-#201400' -font "$FONT" -fill '#ffbe00' -pointsize 12 -gravity center \
  -annotate 0 'More boots on the community site' "$GAME/QUOR/_adv/350\`20\`site\`example.org!boots.jpg"

# ---- display
DISPLAY_NUM=77
while [ -e "/tmp/.X11-unix/X$DISPLAY_NUM" ] || [ -e "/tmp/.X$DISPLAY_NUM-lock" ]; do DISPLAY_NUM=$((DISPLAY_NUM + 1)); done
Xvfb ":$DISPLAY_NUM" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
export DISPLAY=":$DISPLAY_NUM"
# Wine's desktop process stays on the display (or the lack of one) of the
# session's first window: end the prefix's session so that the next one
# starts on the virtual display.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
TARVEX=""
cleanup() {
  [ -n "$TARVEX" ] && kill "$TARVEX" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  kill "$XVFB" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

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
expect_control TarvexControl 245 61 88 88
expect_control TarvexControl 823 509 88 88
expect_control TarvexControl 246 45 25 17 -17
expect_control TarvexControl 822 493 25 17 198
expect_control TarvexControl 10 619 37 17 "> Root"
expect_control TarvexControl 245 619 46 17 "> About"
expect_control TarvexControl 8 640 200 20
expect_control TarvexControl 563 641 350 20
grep -q '    items 54 selected 0' "$WORK/probe.txt" || fail "the boot list does not hold the 54 default boots"
grep -A1 'items 54' "$WORK/probe.txt" | grep -q 'item "-17"' || fail "the boot list does not start with -17"

xdotool mousemove 1 1  # off the window: no tooltip in the picture
sleep 2                # let the banners fade in
mkdir -p "$(dirname "$SHOT")"
import -display "$DISPLAY" -window root -crop "927x667+$LEFT+$TOP" +repage "$SHOT"
echo "screenshot: $SHOT"

# ---- hover and restore: a button keeps its hover picture when the pointer
# goes on to another control, and gets its normal one back over a free spot
pixels() {  # x y w h in the window -> a hash of what the screen shows there
  import -display "$DISPLAY" -window root -crop "$3x$4+$((LEFT + $1))+$((TOP + $2))" +repage rgb:- | md5sum
}
IMPORT_NORMAL=$(pixels 42 322 75 22)
LINK_NORMAL=$(pixels 10 619 37 17)
xdotool mousemove $((LEFT + 80)) $((TOP + 333)); sleep 0.3
xdotool mousemove $((LEFT + 82)) $((TOP + 334)); sleep 0.5
IMPORT_HOVER=$(pixels 42 322 75 22)
[ "$IMPORT_HOVER" != "$IMPORT_NORMAL" ] || fail "IMPORT shows no hover picture"
xdotool mousemove $((LEFT + 60)) $((TOP + 150)); sleep 0.5  # onto the boot list
[ "$(pixels 42 322 75 22)" = "$IMPORT_HOVER" ] || fail "IMPORT lost its hover picture over the boot list"
xdotool mousemove $((LEFT + 20)) $((TOP + 626)); sleep 0.3
xdotool mousemove $((LEFT + 22)) $((TOP + 627)); sleep 0.5
[ "$(pixels 10 619 37 17)" != "$LINK_NORMAL" ] || fail "\"> Root\" shows no hover colour"
xdotool mousemove $((LEFT + 600)) $((TOP + 20)); sleep 0.3
xdotool mousemove $((LEFT + 602)) $((TOP + 21)); sleep 0.5
[ "$(pixels 42 322 75 22)" = "$IMPORT_NORMAL" ] || fail "IMPORT did not get its normal picture back"
[ "$(pixels 10 619 37 17)" = "$LINK_NORMAL" ] || fail "\"> Root\" did not get its normal colour back"

# ---- a second start
wine "$GAME/QUOR/BOOT/tarvex.exe" >/dev/null 2>&1 </dev/null &
SECOND=$!
wait_for '"Already running !"' 30 || fail "the second start did not say \"Already running !\""
answer_box "Already running !"
for _ in $(seq 60); do kill -0 "$SECOND" 2>/dev/null || break; sleep 0.5; done
kill -0 "$SECOND" 2>/dev/null && fail "the second instance did not end"
probe
grep -q '^window "Tarvex" .* size 927 667 ' "$WORK/probe.txt" || fail "the first instance went with the second"

# ---- window drag: the left button on a free spot moves the window; the
# right button and the left button on a control do not
main_at() { probe; grep -o '^window "Tarvex" at [0-9-]* [0-9-]* size 927 667' "$WORK/probe.txt" | awk '{print $4, $5}'; }
drag() {  # from x y, by dx dy, button
  xdotool mousemove "$1" "$2" mousedown "$5"
  for i in 1 2 3 4 5; do xdotool mousemove $(($1 + $3 * i / 5)) $(($2 + $4 * i / 5)); sleep 0.1; done
  xdotool mouseup "$5"
  sleep 0.5
}
drag $((LEFT + 600)) $((TOP + 20)) 40 30 3
[ "$(main_at)" = "$LEFT $TOP" ] || fail "a right-button drag moved the window"
drag $((LEFT + 60)) $((TOP + 100)) 40 30 1  # on the boot list
[ "$(main_at)" = "$LEFT $TOP" ] || fail "a drag on the boot list moved the window"
drag $((LEFT + 600)) $((TOP + 20)) 40 30 1
[ "$(main_at)" = "$((LEFT + 40)) $((TOP + 30))" ] || fail "a left-button drag on the background did not move the window ($(main_at))"
LEFT=$((LEFT + 40)) TOP=$((TOP + 30))

# ---- "> About" opens the about box; a second click leaves one
xdotool mousemove $((LEFT + 260)) $((TOP + 627)) click 1
sleep 1
xdotool mousemove $((LEFT + 260)) $((TOP + 627)) click 1
wait_for '^window "Tarvex \| ABOUT" .* client 369 286 ' 20 || fail "no about box of 369 x 286"
[ "$(grep -c '^window "Tarvex | ABOUT"' "$WORK/probe.txt")" = 1 ] || fail "more than one about box"
grep -Fq '  control TarvexControl 64 263 89 17 visible "1.0"' "$WORK/probe.txt" || fail "no version label"
grep -Fq '  control TarvexControl 192 263 170 17 visible "October 11th 2009"' "$WORK/probe.txt" || fail "no build label"
ABOUT_LINE=$(grep '^window "Tarvex | ABOUT"' "$WORK/probe.txt")
read -r AX AY AW AH < <(echo "$ABOUT_LINE" | awk '{print $6, $7, $9, $10}')
xdotool mousemove 1 1
sleep 0.5
import -display "$DISPLAY" -window root -crop "${AW}x${AH}+$AX+$AY" +repage "$ROOT/build/tarvex-about.png"
echo "about box screenshot: $ROOT/build/tarvex-about.png"

# ---- the close button ends the program (and takes the about box along)
MAIN=$(x_window 927 667) || fail "no X window for the main window"
eval "$(xdotool getwindowgeometry --shell "$MAIN")"
xdotool mousemove $((X + 910)) $((Y + 15)) click 1
for _ in $(seq 60); do kill -0 "$TARVEX" 2>/dev/null || break; sleep 0.5; done
kill -0 "$TARVEX" 2>/dev/null && fail "the close button did not end the program"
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
for _ in $(seq 60); do kill -0 "$TARVEX" 2>/dev/null || break; sleep 0.5; done
kill -0 "$TARVEX" 2>/dev/null && fail "the program did not end after the two messages"
TARVEX=""
echo "smoke test passed"
