#!/usr/bin/env bash
# Runs a Windows program under Wine for CTest and the build, in the prefix
# $WINEPREFIX with the settings of every Wine run of ours
# (tools/testing/wine_session.sh), and passes on its output and exit code.
# The output goes through a file: a Wine service started by the program
# would otherwise inherit CTest's pipe and hold it open until the test
# times out.
# shellcheck source=tools/testing/wine_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tools/testing/wine_session.sh"
wine_environment
out=$(mktemp)
trap 'rm -f "$out"' EXIT
wine "$@" >"$out" 2>&1 </dev/null
rc=$?
cat "$out"
exit $rc
