#!/usr/bin/env bash
# Starts the program under Xvfb + openbox with a video named on its command line and prints the
# time from the exec to the splash's first paint, to the main window's first paint and to the
# first video frame painted (the milestones the program writes with QUARVELINE_TRACE_STARTUP
# set), and from the main window to the first frame; medians over the runs.
#
#   benchmarks/first_frame.sh [path/to/quarveline] [runs]
#
# The main window opens after the splash's 26 ticks of 50 ms, so exec to window is at least 1.3 s
# by design; what start-up itself costs shows as the time beyond that. Not run by CI.
set -euo pipefail
cd "$(dirname "$0")/.."
. benchmarks/desktop.sh
PROGRAM=$(realpath "${1:-build/release/quarveline}")
RUNS=${2:-7}

./scripts/deps.sh bench
[ -x "$PROGRAM" ] || { echo "no program at $PROGRAM (build the release first)"; exit 1; }

WORK=$(mktemp -d)
XPID=""; WMPID=""; APID=""
cleanup() {
  [ -n "$APID" ] && kill "$APID" 2>/dev/null || true
  [ -n "$WMPID" ] && kill "$WMPID" 2>/dev/null || true
  [ -n "$XPID" ] && kill "$XPID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

mkdir -p "$WORK/media"
ffmpeg -v error -f lavfi -i "testsrc2=size=1280x720:rate=25:duration=10" \
  -c:v mpeg2video -q:v 4 -pix_fmt yuv420p "$WORK/media/clip.mpg"

start_desktop

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "n/a"; else print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
: >"$WORK/splash"; : >"$WORK/window"; : >"$WORK/frame"; : >"$WORK/gap"
for i in $(seq "$RUNS"); do
  home="$WORK/home.$i"
  mkdir -p "$home/program" "$home/config" "$home/runtime"
  chmod 700 "$home/runtime"
  : >"$home/program/save.vqx"
  trace="$WORK/trace.$i"
  start=$(date +%s%N)
  (cd "$WORK/media" && exec env QUARVELINE_TRACE_STARTUP=1 QUARVELINE_HOME="$home/program" \
      XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime" "$PROGRAM" clip.mpg \
      >/dev/null 2>"$trace") &
  APID=$!
  for _ in $(seq 150); do grep -q "^quarveline-trace frame " "$trace" 2>/dev/null && break; sleep 0.1; done
  kill -TERM "$APID" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$APID" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$APID" 2>/dev/null || true
  wait "$APID" 2>/dev/null || true
  APID=""
  at() { awk -v m="$1" -v s="$start" '$1 == "quarveline-trace" && $2 == m { printf "%.1f\n", ($3 - s) / 1e6; exit }' "$trace"; }
  s=$(at splash); w=$(at window); f=$(at frame)
  echo "  run $i: splash ${s:-none} ms, main window ${w:-none} ms, first frame ${f:-none} ms" >&2
  [ -n "$s" ] && echo "$s" >>"$WORK/splash"
  [ -n "$w" ] && echo "$w" >>"$WORK/window"
  [ -n "$f" ] && echo "$f" >>"$WORK/frame"
  [ -n "$w" ] && [ -n "$f" ] && awk -v w="$w" -v f="$f" 'BEGIN { printf "%.1f\n", f - w }' >>"$WORK/gap"
done

echo
echo "Exec to first frame, $RUNS runs, medians; load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "  exec -> splash painted:           $(median <"$WORK/splash") ms"
echo "  exec -> main window painted:      $(median <"$WORK/window") ms"
echo "  exec -> first video frame:        $(median <"$WORK/frame") ms"
echo "  main window -> first video frame: $(median <"$WORK/gap") ms"
