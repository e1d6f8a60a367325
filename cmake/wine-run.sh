#!/usr/bin/env bash
# Runs a Windows program under Wine for CTest and passes on its output and
# exit code. The output goes through a file: a Wine service started by the
# program would otherwise inherit CTest's pipe and hold it open until the
# test times out.
out=$(mktemp)
trap 'rm -f "$out"' EXIT
WINEDEBUG=${WINEDEBUG:--all} wine "$@" >"$out" 2>&1 </dev/null
rc=$?
cat "$out"
exit $rc
