#!/usr/bin/env bash
# Runs a command on the X display of the caller (started by xvfb-run) under a window manager
# (openbox), as users have one: windows are then mapped, decorated and focused by the manager,
# not at once by the server. Waits until the manager has taken the display before the command
# starts and ends the manager afterwards. Usage: with_window_manager.sh COMMAND [ARG...]
set -uo pipefail
: "${DISPLAY:?with_window_manager.sh needs an X display (run it under xvfb-run)}"
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
for _ in $(seq 1 100); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then break; fi
  sleep 0.05
done
"$@"
status=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
exit "$status"
