#!/usr/bin/env bash
# Runs the program and mpv side by side under Xvfb + openbox on media this script makes, and
# prints CPU (the process and the X server), wakeups per second and resident memory of each, with
# the program / mpv ratios. Runs alternate (program, mpv, program, ...) so that other load on the
# machine falls on both alike; each figure is the median of the runs.
#
#   benchmarks/side_by_side.sh [path/to/quarveline] [runs]
#   SCENARIOS="gl sw" benchmarks/side_by_side.sh ...   (only these: idle floor mp3 video sw gl)
#
# Scenarios: idle for 60 s (program: title scrolling and colours cycling; mpv: --idle
# --force-window), an MP3 for 30 s with a window, a 720p MPEG-2 file for 30 s (program: the path
# it picks itself and the software path; mpv: --vo=x11 and --vo=gpu). Both play without a sound
# device (the program falls back to null output; mpv gets --ao=null). Start-up (the first few
# seconds) is left out of every window. Not run by CI: it installs its own extras.
# "floor" runs benchmarks/title_floor (built with QUARVELINE_BENCHMARKS beside the program, or
# named by TITLE_FLOOR) in place of the program at idle: an empty window whose title changes ten
# times a second, what the title alone costs the toolkit and the window manager.
set -euo pipefail
cd "$(dirname "$0")/.."
. benchmarks/desktop.sh
PROGRAM=$(realpath "${1:-build/release/quarveline}")
RUNS=${2:-3}
IDLE_S=${IDLE_S:-60}
PLAY_S=${PLAY_S:-30}
WARMUP_S=${WARMUP_S:-4}

./scripts/deps.sh bench
[ -x "$PROGRAM" ] || { echo "no program at $PROGRAM (build the release first)"; exit 1; }

WORK=$(mktemp -d)
XPID=""; WMPID=""
cleanup() {
  [ -n "$WMPID" ] && kill "$WMPID" 2>/dev/null || true
  [ -n "$XPID" ] && kill "$XPID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# ---- media ----
mkdir -p "$WORK/mp3" "$WORK/mpeg2" "$WORK/idle"
MEDIA_S=$((PLAY_S + WARMUP_S + 10))
ffmpeg -v error -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=$MEDIA_S" \
  -ac 2 -c:a libmp3lame -b:a 192k "$WORK/mp3/tone.mp3"
ffmpeg -v error -f lavfi -i "testsrc2=size=1280x720:rate=25:duration=$MEDIA_S" \
  -c:v mpeg2video -q:v 4 -pix_fmt yuv420p "$WORK/mpeg2/clip.mpg"

# ---- display ----
start_desktop

TICKS=$(getconf CLK_TCK)
# utime + stime of a process, in clock ticks.
cpu_ticks() { awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
alive() { kill -0 "$1" 2>/dev/null; }
# Voluntary and involuntary context switches of all threads: each is a wakeup of some thread.
switches() {
  { cat /proc/"$1"/task/*/status 2>/dev/null || true; } |
    awk '/^(voluntary|nonvoluntary)_ctxt_switches/ { n += $2 } END { print n + 0 }'
}
rss_mb() { awk '/^VmRSS/ { printf "%.0f", $2 / 1024 }' "/proc/$1/status" 2>/dev/null || echo 0; }

# measure NAME SECONDS FOLDER COMMAND... : one run; appends "cpu_s x_s wakeups_per_s rss_mb".
measure() {
  local name=$1 seconds=$2 folder=$3; shift 3
  local home="$WORK/home.$name"
  rm -rf "$home"; mkdir -p "$home/program" "$home/config" "$home/runtime"
  chmod 700 "$home/runtime"
  : >"$home/program/save.vqx"
  (cd "$folder" && exec env QUARVELINE_HOME="$home/program" XDG_CONFIG_HOME="$home/config" \
      XDG_RUNTIME_DIR="$home/runtime" "$@" >/dev/null 2>&1) &
  local pid=$!
  sleep "$WARMUP_S"
  local c0 x0 s0 c1 x1 s1 rss
  c0=$(cpu_ticks $pid); x0=$(cpu_ticks $XPID); s0=$(switches $pid)
  sleep "$seconds"
  c1=$(cpu_ticks $pid); x1=$(cpu_ticks $XPID); s1=$(switches $pid); rss=$(rss_mb $pid)
  alive $pid || echo "  warning: $name ended before the window did; its figures are void" >&2
  kill -TERM $pid 2>/dev/null || true
  for _ in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  kill -KILL $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
  echo "$(( c1 - c0 )) $(( x1 - x0 )) $(( s1 - s0 )) $rss" | awk -v t="$TICKS" -v s="$seconds" \
    '{ printf "%.2f %.2f %.1f %d\n", $1 / t, $2 / t, $3 / s, $4 }' >>"$WORK/$name.runs"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
column_median() { awk -v c="$2" '{ print $c }' "$WORK/$1.runs" | median; }

# scenario TITLE SECONDS FOLDER PROGRAM_NAME:ARGS... -- MPV_NAME:ARGS...
SCENARIOS=${SCENARIOS:-idle floor mp3 video sw gl}
TITLE_FLOOR=${TITLE_FLOOR:-$(dirname "$PROGRAM")/benchmarks/title_floor}
declare -a REPORT=()
run_pair() {
  local key=$1 label=$2 seconds=$3 folder=$4 ours=$5 theirs=$6; shift 6
  case " $SCENARIOS " in *" $key "*) ;; *) return 0 ;; esac
  local -a ours_cmd theirs_cmd
  local split=0
  for a in "$@"; do
    if [ "$a" = "--" ]; then split=1; continue; fi
    if [ $split -eq 0 ]; then ours_cmd+=("$a"); else theirs_cmd+=("$a"); fi
  done
  for i in $(seq "$RUNS"); do
    echo "  $label: run $i of $RUNS" >&2
    measure "$ours" "$seconds" "$folder" "${ours_cmd[@]}"
    measure "$theirs" "$seconds" "$folder" "${theirs_cmd[@]}"
  done
  REPORT+=("$label|$seconds|$ours|$theirs")
}

MPV=(mpv --no-config --really-quiet --ao=null)
run_pair idle "idle" "$IDLE_S" "$WORK/idle" ours.idle mpv.idle \
  "$PROGRAM" -- "${MPV[@]}" --idle=yes --force-window=yes
if [ -x "$TITLE_FLOOR" ]; then
  run_pair floor "idle, a bare window whose title changes ten times a second" "$IDLE_S" "$WORK/idle" \
    floor.idle mpv.idle.floor "$TITLE_FLOOR" -- "${MPV[@]}" --idle=yes --force-window=yes
else
  case " $SCENARIOS " in *" floor "*) echo "no $TITLE_FLOOR: the floor scenario is left out" >&2 ;; esac
fi
run_pair mp3 "MP3" "$PLAY_S" "$WORK/mp3" ours.mp3 mpv.mp3 \
  "$PROGRAM" tone.mp3 -- "${MPV[@]}" --force-window=yes tone.mp3
run_pair video "720p MPEG-2, own choice vs --vo=x11" "$PLAY_S" "$WORK/mpeg2" ours.video mpv.x11 \
  "$PROGRAM" clip.mpg -- "${MPV[@]}" --vo=x11 clip.mpg
run_pair sw "720p MPEG-2, software path vs --vo=x11" "$PLAY_S" "$WORK/mpeg2" ours.sw mpv.x11b \
  env QUARVELINE_VIDEO=sw "$PROGRAM" clip.mpg -- "${MPV[@]}" --vo=x11 clip.mpg
run_pair gl "720p MPEG-2, OpenGL path vs --vo=gpu --gpu-sw" "$PLAY_S" "$WORK/mpeg2" ours.gl mpv.gpu \
  env QUARVELINE_VIDEO=gl "$PROGRAM" clip.mpg -- "${MPV[@]}" --vo=gpu --gpu-sw clip.mpg

echo
echo "Side by side, $RUNS alternating runs each, medians; load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "(CPU in seconds over the window; % = of one core; wakeups = context switches of all threads)"
for line in "${REPORT[@]}"; do
  IFS='|' read -r label seconds ours theirs <<<"$line"
  oc=$(column_median "$ours" 1); ox=$(column_median "$ours" 2); ow=$(column_median "$ours" 3); om=$(column_median "$ours" 4)
  tc=$(column_median "$theirs" 1); tx=$(column_median "$theirs" 2); tw=$(column_median "$theirs" 3); tm=$(column_median "$theirs" 4)
  awk -v l="$label" -v s="$seconds" -v oc="$oc" -v ox="$ox" -v ow="$ow" -v om="$om" \
      -v tc="$tc" -v tx="$tx" -v tw="$tw" -v tm="$tm" 'BEGIN {
    r = (tc > 0) ? sprintf("%.2f x", oc / tc) : "n/a";
    rt = (tc + tx > 0) ? sprintf("%.2f x", (oc + ox) / (tc + tx)) : "n/a";
    printf "%s, %d s\n", l, s;
    printf "  program: CPU %.2f s (%.2f %%) + X server %.2f s (%.2f %%), %.1f wakeups/s, RSS %d MB\n", oc, 100 * oc / s, ox, 100 * ox / s, ow, om;
    printf "  mpv:     CPU %.2f s (%.2f %%) + X server %.2f s (%.2f %%), %.1f wakeups/s, RSS %d MB\n", tc, 100 * tc / s, tx, 100 * tx / s, tw, tm;
    printf "  ratio:   CPU %s, CPU + X server %s\n", r, rt;
  }'
done
