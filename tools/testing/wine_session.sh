# shellcheck shell=bash
# What the scripts that drive tarvex.exe under Wine share: Wine's settings,
# a virtual display, one Wine session for the whole run, waiting for a
# condition with a time limit, and finding Tarvex's windows. Sourced by
# ./run, cmake/wine-run.sh (which runs the Windows tests for CTest),
# app/win/smoke_test.sh, tools/e2e/wine_import_test.sh,
# tools/e2e/scripted_import.sh and tools/demo.sh.
#
#   wine_environment
#       Wine's settings, exported: the prefix $WINEPREFIX (which the caller
#       names), no debug output, no prompts to install Mono or Gecko.
#   use_wine_prefix BUILD_DIR
#       the prefix $WINEPREFIX, by default BUILD_DIR/wineprefix (that of the
#       Windows build's tests), and Wine's settings.
#   wait_until SECONDS WHAT COMMAND...
#       runs COMMAND until it succeeds; after SECONDS it prints
#       "timed out after SECONDS s waiting for WHAT" and fails.
#   start_display
#       makes sure $DISPLAY answers: a display already there (./run starts
#       one for the whole run) is kept, otherwise Xvfb starts on a free one.
#   start_wine_session
#       the private prefix $WINEPREFIX (created on first use) and a wine
#       server kept running for the session.
#   start_wine_session_in_background LOG
#       the same while this shell goes on, its output in LOG;
#       wine_session_up waits until it has finished and fails (showing LOG)
#       when it did.
#   wait_for_desktop BUILD_DIR
#       holds Wine's desktop for the session and waits until it is whole.
#   join_or_start_session BUILD_DIR
#       for a script that ./run may run: the prefix of use_wine_prefix and,
#       unless the script runs in the session of ./run (TARVEX_SESSION), a
#       display, a session and the desktop of its own.
#   end_session
#       ends the Wine session and the display this shell started (letting
#       a session start in the background finish first).
#
# What this shell started is recorded in this shell only: a start that
# runs in the background does the work and reports through its exit
# status, never through variables, which would stay in its own shell.
#
# The probe, tarvex_probe.exe, lists the visible Tarvex windows and their
# controls. A script that uses it sets TARVEX_PROBE (its path),
# TARVEX_PROBE_LIST (the file for the listing) and TARVEX_PROBE_WAITING
# (what wait_for says it waited for).
#   probe
#       a fresh listing in $TARVEX_PROBE_LIST.
#   shows PATTERN
#       a fresh listing matches PATTERN (grep -E).
#   wait_for PATTERN [SECONDS]
#       until it does, up to SECONDS (20 by default); then it prints
#       "timed out after SECONDS s waiting for $TARVEX_PROBE_WAITING: PATTERN"
#       and fails.
#   tarvex_window CONDITION
#       "ID X Y" of the first visible X window named "Tarvex" (the main
#       window or a message box) whose width w and height h meet CONDITION,
#       a shell arithmetic test such as 'w == 927 && h == 667'; fails when
#       there is none.
#   shows_text TEXT, wait_for_text TEXT [SECONDS]
#       as shows and wait_for, TEXT matched as a fixed string (message
#       texts hold backslashes and dots).
#   answer_box
#       answers the message box on the screen (a Tarvex window narrower
#       than 800 pixels) with its default button and waits until it has
#       closed; on failure it calls the script's own `fail MESSAGE`.
#   start_tarvex FOLDER
#       starts tarvex.exe in FOLDER in the background, its process id in
#       TARVEX.

# The one place that says how Wine runs our programs, for the scripts and
# for CTest alike.
wine_environment() {
  : "${WINEPREFIX:?WINEPREFIX must name the Wine prefix}"
  export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
}
use_wine_prefix() {
  export WINEPREFIX=${WINEPREFIX:-$1/wineprefix}
  wine_environment
}

wait_until() {
  local seconds=$1 what=$2 deadline
  shift 2
  deadline=$((SECONDS + seconds))
  until "$@"; do
    if ((SECONDS >= deadline)); then
      echo "timed out after $seconds s waiting for $what" >&2
      return 1
    fi
    sleep 0.2
  done
}

display_answers() { xdpyinfo >/dev/null 2>&1; }

TARVEX_XVFB_PID=""
start_display() {
  if [ -n "${DISPLAY:-}" ] && display_answers; then return 0; fi
  # Xvfb picks a free display number itself and writes it to the pipe, so
  # that runs side by side never share a display.
  local fifo n=""
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  TARVEX_XVFB_PID=$!
  read -r -t 20 n <"$fifo" || true
  rm -f "$fifo"
  [ -n "$n" ] || { echo "the virtual display did not start" >&2; return 1; }
  export DISPLAY=":$n"
  wait_until 20 "the virtual display $DISPLAY" display_answers
}

# This shell's session: TARVEX_WINE_STARTED once it has begun starting one
# (end_session then ends it), TARVEX_WINE_JOB while a start runs in the
# background, TARVEX_WINE_JOB_STATUS how that start ended.
TARVEX_WINE_STARTED=""
TARVEX_WINE_JOB="" TARVEX_WINE_JOB_LOG="" TARVEX_WINE_JOB_STATUS=0
# The work of a start, which leaves no state in the shell that runs it.
bring_up_wine_server() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "creating the Wine prefix $WINEPREFIX"
    wineboot -i >/dev/null 2>&1 </dev/null || true
    wineserver -w  # the prefix is complete when its first server has ended
  fi
  # A server of this prefix that runs already (left over, or started without
  # the display) would keep Wine's desktop where it is.
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  wineserver -p
}
start_wine_session() {
  wine_environment
  TARVEX_WINE_STARTED=1
  bring_up_wine_server
}
start_wine_session_in_background() {
  wine_environment
  TARVEX_WINE_STARTED=1
  TARVEX_WINE_JOB_LOG=$1 TARVEX_WINE_JOB_STATUS=0
  bring_up_wine_server >"$TARVEX_WINE_JOB_LOG" 2>&1 </dev/null &
  TARVEX_WINE_JOB=$!
}
wine_session_up() {
  if [ -n "$TARVEX_WINE_JOB" ]; then
    wait "$TARVEX_WINE_JOB" || TARVEX_WINE_JOB_STATUS=$?
    TARVEX_WINE_JOB=""
    if ((TARVEX_WINE_JOB_STATUS)); then
      echo "the Wine session did not start ($TARVEX_WINE_JOB_LOG):" >&2
      cat "$TARVEX_WINE_JOB_LOG" >&2
    fi
  fi
  return "$TARVEX_WINE_JOB_STATUS"
}

# Starts the desktop keeper of the Windows build BUILD_DIR in the background
# and waits until Wine's desktop is whole. Wine's desktop process ends a
# second after the last program on it and is started again by the next one;
# a thread that first asks for the desktop while it is half made has its
# message-only windows refused (tools/testing/desktop_keeper_win.cpp). The
# keeper holds the desktop until the Wine server ends.
keeper_ready() { grep -q '^ready' "$1"; }
wait_for_desktop() {
  local keeper="$1/tools/tarvex_desktop_keeper.exe" log
  log="$(dirname "$WINEPREFIX")/desktop-keeper.log"
  [ -f "$keeper" ] || { echo "no $keeper: build the Windows program first" >&2; return 1; }
  wine "$keeper" >"$log" 2>&1 </dev/null &
  wait_until 60 "Wine's desktop (see $log)" keeper_ready "$log"
}

join_or_start_session() {
  use_wine_prefix "$1"
  if [ -n "${TARVEX_SESSION:-}" ]; then return 0; fi
  start_display && start_wine_session && wait_for_desktop "$1"
}

end_session() {
  # A start still running is let finish, so that no server of it comes up
  # after this has stopped the session.
  if [ -n "$TARVEX_WINE_JOB" ]; then wait "$TARVEX_WINE_JOB" 2>/dev/null || true; fi
  if [ -n "$TARVEX_WINE_STARTED" ]; then wineserver -k 2>/dev/null || true; fi
  if [ -n "$TARVEX_XVFB_PID" ]; then kill "$TARVEX_XVFB_PID" 2>/dev/null || true; fi
  TARVEX_WINE_STARTED="" TARVEX_WINE_JOB="" TARVEX_XVFB_PID=""
}

probe() { wine "$TARVEX_PROBE" 2>/dev/null </dev/null | tr -d '\r' >"$TARVEX_PROBE_LIST" || true; }
shows() { probe; grep -Eq -- "$1" "$TARVEX_PROBE_LIST"; }
wait_for() { wait_until "${2:-20}" "$TARVEX_PROBE_WAITING: $1" shows "$1"; }
shows_text() { probe; grep -Fq -- "$1" "$TARVEX_PROBE_LIST"; }
wait_for_text() { wait_until "${2:-20}" "$TARVEX_PROBE_WAITING $1" shows_text "$1"; }
message_box_window() { tarvex_window 'w < 800'; }
no_message_box() { ! message_box_window >/dev/null; }
answer_box() {
  local box
  box=$(message_box_window) || fail "no message box to answer"
  key_to_box "${box%% *}" Return || fail "the message box took no key"
  wait_until 20 "the message box to close" no_message_box || fail "the message box did not close"
}
start_tarvex() {
  (cd "$1" && exec wine tarvex.exe >/dev/null 2>&1 </dev/null) &
  TARVEX=$!
}
# `has_focus WINDOW_PATTERN CONTROL_PATTERN`: in a fresh listing, the
# window whose line matches WINDOW_PATTERN has the keyboard focus on a
# control that matches CONTROL_PATTERN.
has_focus() {
  probe
  awk -v w="$1" -v c="$2" '/^window / { in_it = ($0 ~ w) } in_it && /^  focus / && $0 ~ c { found = 1 }
    END { exit !found }' "$TARVEX_PROBE_LIST"
}
# `key_to_box X_WINDOW KEY`: presses KEY in a message box of Tarvex's. The
# key goes where the X focus is and from there to the control with Wine's
# focus, so both are waited for first; a message names what did not come.
key_to_box() {
  timeout 10 xdotool windowfocus --sync "$1" || { echo "the message box did not take the X focus" >&2; return 1; }
  wait_until 10 "a button of the message box to have the focus" \
    has_focus '^window "Tarvex" .* size [0-9]+ [0-9]+ ' '^  focus Button ' || return 1
  xdotool key "$2"
}

tarvex_window() {
  local id key value x y w h
  for id in $(xdotool search --onlyvisible --name '^Tarvex$' 2>/dev/null); do
    # The geometry comes as KEY=VALUE lines; only whole numbers are taken,
    # since CONDITION evaluates them.
    x="" y="" w="" h=""
    while IFS='=' read -r key value; do
      [[ $value =~ ^-?[0-9]+$ ]] || continue
      case $key in
        X) x=$value ;;
        Y) y=$value ;;
        WIDTH) w=$value ;;
        HEIGHT) h=$value ;;
      esac
    done < <(xdotool getwindowgeometry --shell "$id" 2>/dev/null)
    # A window that has gone since the search is passed over.
    if [[ -z $x || -z $y || -z $w || -z $h ]]; then continue; fi
    if (($1)); then
      echo "$id $x $y"
      return 0
    fi
  done
  return 1
}
