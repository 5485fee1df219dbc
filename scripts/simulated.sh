#!/usr/bin/env bash
# Runs a program against the detector simulator, from the program's working folder:
#   scripts/simulated.sh BUILD_DIR PROGRAM [ARGUMENT...]
# Writes a sample detector into simulator/ (a memory image with logs of every kind, and its settings), starts
# the simulator on a pseudo-terminal with it (report lines in simulator/nivora-sim.log), starts the program with
# NIVORA_SERIAL_PORT naming that terminal, and stops the simulator when the program ends or this script is
# interrupted. Ends with the program's exit status.
set -euo pipefail
build="$1"
program="$2"
shift 2

folder=simulator
control="$folder/control"
log="$folder/nivora-sim.log"
mkdir -p "$folder"
"$build/tools/nivora-sample" "$folder"

sim=""
prog=""
stop() {
  trap - EXIT INT TERM HUP
  if [ -n "$prog" ]; then
    kill -TERM "$prog" 2>/dev/null || true
    wait "$prog" 2>/dev/null || true
  fi
  # Closing its control channel ends the simulator; one that does not end within five seconds is stopped.
  exec 3>&- || true
  if [ -n "$sim" ]; then
    for _ in $(seq 50); do
      kill -0 "$sim" 2>/dev/null || break
      sleep 0.1
    done
    kill -TERM "$sim" 2>/dev/null || true
    wait "$sim" 2>/dev/null || true
  fi
  rm -f "$control"
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

fail() {
  echo "The detector simulator did not start: $1" >&2
  cat "$log" >&2 || true
  exit 1
}

# The simulator reads its control lines from a named pipe that this script holds open.
rm -f "$control"
mkfifo "$control"
"$build/tools/nivora-sim" --flash "$folder/flash.bin" <"$control" >"$log" 2>&1 &
sim=$!
exec 3>"$control"

# Its first report line is the device of its pseudo-terminal.
port=""
for _ in $(seq 100); do
  port=$(head -n 1 "$log" 2>/dev/null || true)
  [ -n "$port" ] && break
  kill -0 "$sim" 2>/dev/null || break
  sleep 0.1
done
case "$port" in
  /dev/*) ;;
  *) fail "no pseudo-terminal" ;;
esac

# The sample detector's settings; each line is answered with "ok" or "error".
lines=$(grep -c . "$folder/detector.txt")
cat "$folder/detector.txt" >&3
answered=0
for _ in $(seq 100); do
  answered=$(grep -cE '^(ok|error) ' "$log" || true)
  [ "$answered" -ge "$lines" ] && break
  kill -0 "$sim" 2>/dev/null || break
  sleep 0.1
done
if [ "$answered" -lt "$lines" ] || grep -q '^error ' "$log"; then
  fail "the settings were not taken"
fi

NIVORA_SERIAL_PORT="$port" "$program" "$@" 3>&- &
prog=$!
status=0
wait "$prog" || status=$?
prog=""
exit "$status"
