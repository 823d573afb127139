#!/bin/sh
# windowmanager.sh start|stop PIDFILE: the window manager of the tests that look at windows
# and drive them by real input. "start" starts openbox on $DISPLAY unless a window manager
# answers already, and waits until it does; "stop" ends the one that "start" started.
set -eu
pidfile=$2
case $1 in
start)
  rm -f "$pidfile"
  wmctrl -m >/dev/null 2>&1 && exit 0
  openbox --sm-disable </dev/null >"$pidfile.log" 2>&1 &
  echo $! >"$pidfile"
  tries=0
  until wmctrl -m >/dev/null 2>&1; do
    kill -0 "$(cat "$pidfile")" 2>/dev/null || { echo "openbox ended at start:" >&2; cat "$pidfile.log" >&2; exit 1; }
    tries=$((tries + 1))
    [ "$tries" -le 300 ] || { echo "openbox did not answer within 30 s" >&2; exit 1; }
    sleep 0.1
  done
  ;;
stop)
  if [ -f "$pidfile" ]; then
    kill "$(cat "$pidfile")" 2>/dev/null || true
    rm -f "$pidfile"
  fi
  ;;
*)
  echo "usage: windowmanager.sh start|stop PIDFILE" >&2
  exit 2
  ;;
esac
