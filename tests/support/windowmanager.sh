#!/bin/sh
# windowmanager.sh start|stop PIDFILE: the window manager of the tests that look at windows
# and drive them by real input. "start" starts openbox on $DISPLAY unless a window manager
# answers already, and waits until it does; "stop" ends the one that "start" started.
set -eu
pidfile=$2

# Starts openbox once and waits for it to answer; fails when it ends or stays silent for 30 s.
start_once() {
  wmctrl -m >/dev/null 2>&1 && return 0
  openbox --sm-disable </dev/null >"$pidfile.log" 2>&1 &
  echo $! >"$pidfile"
  tries=0
  until wmctrl -m >/dev/null 2>&1; do
    kill -0 "$(cat "$pidfile")" 2>/dev/null || { rm -f "$pidfile"; return 1; }
    tries=$((tries + 1))
    [ "$tries" -le 300 ] || return 1
    sleep 0.1
  done
}

case $1 in
start)
  rm -f "$pidfile"
  # The display may not take connections yet when the first test starts (xvfb-run -a).
  tries=0
  until xprop -root -len 0 >/dev/null 2>&1; do
    tries=$((tries + 1))
    [ "$tries" -le 300 ] || { echo "the display $DISPLAY takes no connections" >&2; exit 1; }
    sleep 0.1
  done
  # Should openbox still fail to open the display, it is tried again.
  for attempt in 1 2 3 4 5; do
    start_once && exit 0
    echo "openbox did not start (attempt $attempt):" >&2
    cat "$pidfile.log" >&2 || true
    [ -f "$pidfile" ] && kill "$(cat "$pidfile")" 2>/dev/null || true
    rm -f "$pidfile"
    sleep 1
  done
  exit 1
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
