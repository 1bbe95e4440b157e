#!/usr/bin/env bash
# Runs a command on the current X display with openbox as its window manager, as a user's desktop
# has one; the window manager is stopped afterwards.
set -u
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# Wait (at most 10 s) until openbox has announced itself on the root window: a window mapped
# before that would go unmanaged.
for _ in $(seq 1 100); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then break; fi
  sleep 0.1
done
"$@"
status=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
exit "$status"
