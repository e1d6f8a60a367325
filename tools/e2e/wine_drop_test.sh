#!/usr/bin/env bash
# End-to-end test under Xvfb and Wine of a boot pack dropped on the window:
# a folder of 12 pictures and 2 packages, as players share them, with 9
# notes, a subfolder and Windows' Thumbs.db beside them, is dropped on the
# boot list by a real X drag and drop (xdnd_drop.py). Twelve files must be
# refused, each for its reason (a picture of the wrong size, a name without
# a boot number, a package without a boot texture, the notes), and the
# subfolder said not to be taken; Thumbs.db is passed over. The other 11
# become their boots' textures (the package's decoded), the 8 boots missing
# from the list are added, and the one message says so: the files counted
# without the subfolder, the boots in number order, the first ten refusals;
# tarvex.log names every one. Then IMPORT, whose
# question lists the boots, stores all 11, and check_import.py checks the
# archive and fifa.fat against its own derivation and the stored textures
# with Pillow; the imported slots must say "in game". Last, a picture and
# a package chosen together in a slot's open dialog must go to the boots
# of their names.
#   wine_drop_test.sh ROOT
# Under ./run the display and the Wine session are the run's; alone, the
# script starts its own.
set -euo pipefail
ROOT=$(cd "$1" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
PROBE="$ROOT/build/win/app/win/tarvex_probe.exe"
if [ ! -f "$ROOT/dist/win/QUOR/BOOT/tarvex.exe" ] || [ ! -f "$PROBE" ]; then
  echo "DROP TEST FAILED: the Windows build (dist/win/QUOR/BOOT/tarvex.exe, $PROBE) is missing" >&2
  exit 1
fi
HOST=$(sed -n 's/^TARVEX_HOST_BUILD:PATH=//p' "$ROOT/build/win/CMakeCache.txt" 2>/dev/null || true)
HOST=${HOST:-$ROOT/build/native}
WORK="$ROOT/build/e2e-drop"
GAME="$WORK/FIFA 10"
BOOT="$GAME/QUOR/BOOT"
PACK="$WORK/boot pack"
rm -rf "$WORK"
mkdir -p "$WORK/pictures" "$PACK"
"$HERE/make_game.sh" "$ROOT" "$GAME"
cp -r "$GAME/data" "$WORK/before"
fail() { echo "DROP TEST FAILED: $*" >&2; exit 1; }

# The pack, written by Pillow: smooth pictures, one per boot, under the
# names players give them; the expected picture of each boot also as
# pictures/B.png for the check.
/usr/bin/python3 - "$PACK" "$WORK/pictures" <<'EOF'
import struct, sys
from PIL import Image
pack, pictures = sys.argv[1:3]
def picture(boot, size=(256, 256)):
    k = abs(boot) % 97
    image = Image.new("RGB", size)
    image.putdata([(x * (128 + k) // 256, y * (160 + k) // 256, (x + y) * (96 + k) // 512)
                   for y in range(size[1]) for x in range(size[0])])
    return image
named = {175: "175.png", -12: "-12.bmp", 176: "176.png", 300: "boot 300.png", 301: "boot_301.png",
         302: "t20__302.png", 303: "303.bmp", 304: "304.png", 305: "305.png", 306: "306.png"}
for boot, name in named.items():
    image = picture(boot)
    image.save("%s/%s" % (pack, name), "BMP" if name.endswith(".bmp") else "PNG")
    image.save("%s/%d.png" % (pictures, boot))
picture(307, (256, 200)).save(pack + "/307.png")  # the wrong size
picture(320).save(pack + "/cover.png")            # no boot number in its name
picture(310).save(pictures + "/310.png")          # made into t20__310.fsh below
# An FSH collection whose one texture is not the boot texture "clet":
# header, directory, one 32-bit texture of 4 x 4 pixels.
entry = struct.pack("<I2H4H", 0x7D | (16 + 4 * 4 * 4) << 8, 4, 4, 0, 0, 0, 0) + bytes(64)
directory = b"logo" + struct.pack("<I", 32) + bytes(8)  # padded to 16 bytes
fsh = b"SHPI" + struct.pack("<I", 32 + len(entry)) + struct.pack("<I", 1) + b"G264" + directory
open(pack + "/t20__311.fsh", "wb").write(fsh + entry)
EOF
# A ready-made package of boot 310 as the tools leave it: the template with
# the texture put in by the packer, RefPack-compressed.
(
  cd "$WORK" && mkdir -p made && cd made
  cp "$BOOT/temp.btm" t20__310.fsh
  "$HOST/tools/gfxpak" -r t20__310.fsh "$WORK/pictures/310.png" clet
  "$HOST/tools/fifafs" -compress '*.fsh'
) >/dev/null || fail "the package of boot 310 could not be made"
cp "$WORK/made/t20__310.fsh" "$PACK/"
# Beside the boots: notes, a subfolder, and the file Windows keeps there.
for n in 1 2 3 4 5 6 7 8 9; do echo "note $n" >"$PACK/notes$n.txt"; done
mkdir -p "$PACK/more boots"
cp "$WORK/pictures/175.png" "$PACK/more boots/177.png"
printf 'thumbnails' >"$PACK/Thumbs.db"
[ "$(find "$PACK" -maxdepth 1 -type f | wc -l)" = 24 ] || fail "the pack does not hold 24 files"
# Two textures wait for boots that are not in the list.
cp "$WORK/pictures/175.png" "$BOOT/texture/400.png"
cp "$WORK/pictures/176.png" "$BOOT/texture/401.png"

source "$ROOT/tools/testing/wine_session.sh"
trap end_session EXIT
join_or_start_session "$ROOT/build/win"
wine_environment
LOG=$(mktemp)
TARVEX_PROBE=$PROBE TARVEX_PROBE_LIST=$LOG TARVEX_PROBE_WAITING="the window to show"
main_window() { tarvex_window 'w > 800'; }  # "ID X Y"
message_box() { local box; box=$(tarvex_window 'w < 800') && echo "${box%% *}"; }
message_box_gone() { ! message_box >/dev/null; }
shows_text() { probe; grep -Fq -- "$1" "$TARVEX_PROBE_LIST"; }
wait_for_line() { wait_until 20 "the line: $1" shows_text "$1"; }
answer_box() {
  local box
  box=$(message_box) || fail "no message box"
  key_to_box "$box" Return || exit 1
  wait_until 20 "the message box to close" message_box_gone
}

(cd "$BOOT" && exec wine tarvex.exe >/dev/null 2>&1) &
TARVEX=$!
trap 'status=$?; kill $TARVEX 2>/dev/null || true; ((status == 0)) || cat "$LOG" >&2; rm -f "$LOG"; end_session' EXIT
wait_until 60 "the Tarvex window" main_window >/dev/null || fail "no Tarvex window"
read -r WID WX WY < <(main_window)
wait_for '    items 54 selected 0' 30
wait_for 'TarvexControl 44 289 169 17 visible "2 textures not in list"' 20

# The drop on the boot list (at 14,73, 126 x 196), the pointer there too.
X=$((WX + 70)) Y=$((WY + 150))
xdotool mousemove "$X" "$Y"
/usr/bin/python3 "$HERE/xdnd_drop.py" "$WID" "$X" "$Y" "$PACK" || fail "the drop did not go through"
# 23 files: Thumbs.db and the subfolder are not counted.
wait_for_line '11 of 23 files taken, for boots -12, 175, 176, 300, 301, 302, 303, 304, 305, 306 and 1 more.'
for line in 'Added to the boot list: 300, 301, 302, 303, 304, 305, 306, 310.' 'Not taken:' \
  'more boots: a folder inside the dropped one, whose files are not taken' \
  '307.png: The dimension must be 256x256' 'cover.png: its name gives no boot number' 'and 3 more'; do
  grep -Fq -- "$line" "$LOG" || fail "the message lacks the line: $line"
done
! grep -Fq 'Thumbs.db' "$LOG" || fail "the message names Thumbs.db"
answer_box
# tarvex.log names every file not taken, with its reason.
REFUSED=('more boots: a folder inside the dropped one, whose files are not taken'
  '307.png: The dimension must be 256x256' 'cover.png: its name gives no boot number'
  't20__311.fsh: not a boot texture package (no texture named "clet")')
for n in 1 2 3 4 5 6 7 8 9; do REFUSED+=("notes$n.txt: neither a PNG or BMP picture nor an FSH package"); done
for line in "${REFUSED[@]}"; do
  tr -d '\r' <"$BOOT/tarvex.log" | grep -Fqx -- "$line" || fail "tarvex.log does not name: $line"
done
# The 8 boots follow the list's; the page stays, since -12, the first boot
# taken, is on it: its slot (5) shows the dropped picture.
wait_for '    items 62 selected 0' 20
grep -q '^  control TarvexControl 727 61 88 88 visible "Click to load the texture"' "$LOG" ||
  fail "slot 5 (boot -12) does not show a picked texture"
for b in 175 -12 176 300 301 302 303 304 305 306; do
  name=$(cd "$PACK" && ls | grep -E "(^|[ _])$b\.(png|bmp)$")
  cmp -s "$PACK/$name" "$BOOT/texture/$b.png" || fail "texture\\$b.png is not $name"
done
for b in 307 311 320; do [ ! -e "$BOOT/texture/$b.png" ] || fail "a refused file wrote texture\\$b.png"; done
# The package's texture, decoded by Tarvex, against the package decoded by
# the independent codecs.
/usr/bin/python3 - "$PACK/t20__310.fsh" "$BOOT/texture/310.png" <<EOF || fail "texture\\310.png is not the package's texture"
import sys
sys.path.insert(0, "$HERE")
from independent_codecs import Image, decode, fsh_texture, psnr, refpack_decompress
package = open(sys.argv[1], "rb").read()
value = psnr(decode(*fsh_texture(refpack_decompress(package), "clet")), Image.open(sys.argv[2]))
print("texture\\\\310.png against the package's texture decoded by Pillow: PSNR %.2f dB" % value)
sys.exit(0 if value >= 45 else 1)
EOF
import -display "$DISPLAY" -window root "$WORK/dropped.png"

# IMPORT (42,322): the question names the boots, in the list's order.
xdotool mousemove $((WX + 79)) $((WY + 333)) click 1
wait_for_line 'Do you want to MAKE & IMPORT these boots ?'
wait_for_line '-12, 175, 176, 303, 304, 305, 306, 300, 301, 302 and 1 more'
answer_box
wait_for 'Boot Imported' 240
# The slots of imported textures say that the game has them.
for slot in "727 61 -12" "631 285 175" "728 285 176"; do
  read -r x y b <<<"$slot"
  wait_for "TarvexControl $x $y 88 88 visible \"This texture is in the game: t20__$b.fsh. Click to replace it.\"" 20
done
import -display "$DISPLAY" -window root "$WORK/imported.png"
# Two files chosen at once in a slot's open dialog go by their names too:
# the folder typed first, then both names.
PICKS="$WORK/picks"
mkdir -p "$PICKS"
cp "$WORK/pictures/310.png" "$PICKS/320.png"
cp "$PACK/t20__310.fsh" "$PICKS/t20__321.fsh"
open_dialog() { xdotool search --onlyvisible --name '^Open File$' 2>/dev/null | head -n 1 | grep .; }
open_dialog_gone() { ! open_dialog >/dev/null; }
xdotool mousemove $((WX + 245 + 44)) $((WY + 61 + 44)) click 1  # slot 0
wait_until 20 "the open dialog" open_dialog >/dev/null || fail "no open dialog"
timeout 10 xdotool windowfocus --sync "$(open_dialog)" || fail "the open dialog took no X focus"
wait_until 10 "a control of the open dialog to have the focus" has_focus '^window "Open File" ' '^  focus ' || exit 1
xdotool type --delay 20 "Z:${PICKS//\//\\}"
xdotool key Return
wait_for '^  control ComboBox [0-9]+ [0-9]+ [0-9]+ [0-9]+ visible "picks"$' 20
xdotool type --delay 20 '"320.png" "t20__321.fsh"'
xdotool key Return
wait_until 20 "the open dialog to close" open_dialog_gone
wait_for_line '2 of 2 files taken, for boots 320, 321.'
answer_box
cmp -s "$PICKS/320.png" "$BOOT/texture/320.png" || fail "texture\\320.png is not the picked 320.png"
[ -f "$BOOT/texture/321.png" ] || fail "the picked package gave boot 321 no texture"
[ ! -e "$BOOT/texture/-17.png" ] || fail "the files picked for slot 0 went to its boot -17"
# 320 was not on the page: the page starts at it.
wait_for '    items 64 selected 62' 20

/usr/bin/python3 "$HERE/check_import.py" --min-psnr=47.0 "$GAME" "$WORK/before" "$WORK/pictures" -12 175 176 300 301 302 303 304 305 306 310
echo "drop test passed"
