#!/usr/bin/env bash
# Runs the program and the desktop players a user would pick instead (mpv, VLC, Audacious,
# Celluloid: those installed) side by side under Xvfb + openbox on media this script makes, and
# prints CPU (the process and the X server), wakeups per second and resident memory of each, with
# the program / peer ratios of CPU + X server. Runs alternate (program, peers, program, ...) so
# that other load on the machine falls on all alike; each figure is the median of the runs.
#
#   benchmarks/side_by_side.sh [path/to/quarveline] [runs]
#   SCENARIOS="gl sw" benchmarks/side_by_side.sh ...   (only these: idle floor mp3 video sw gl first)
#   PEERS="mpv vlc" ...   (the peers to run, where installed; default mpv vlc audacious celluloid)
#
# Scenarios: idle for 60 s (program: title scrolling and colours cycling; mpv: --idle
# --force-window), an MP3 for 30 s with a window, a 720p MPEG-2 file for 30 s (program: the path
# it picks itself and the software path; mpv: --vo=x11 and --vo=gpu). Both play without a sound
# device (the program falls back to null output; mpv gets --ao=null). Start-up (the first few
# seconds) is left out of every window. Not run by CI: it installs its own extras.
# "first" times exec -> first window of each.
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
  [ ${#RUN_AS[@]} -eq 0 ] || chown -R nobody:nogroup "$home"
  (cd "$folder" && exec env HOME="$home" QUARVELINE_HOME="$home/program" XDG_CONFIG_HOME="$home/config" \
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

# The desktop players a user would pick instead, where installed: mpv, VLC, Audacious (sound
# only), Celluloid. Each plays without a sound device and shows a window. VLC refuses to run as
# root, so under root every program, ours too, runs as the user nobody.
PEERS=${PEERS:-mpv vlc audacious celluloid}
RUN_AS=()
if [ "$(id -u)" -eq 0 ]; then RUN_AS=(setpriv --reuid=nobody --regid=nogroup --clear-groups); fi
# peer_command NAME SCENARIO FILE: sets CMD, or returns 1 when the peer has no such scenario. The
# program's two video paths are set against each peer's usual video output (mpv's OpenGL one for
# the program's).
peer_command() {
  local name=$1 scenario=$2 file=$3
  if [ "$name" = mpv ] && [ "$scenario" = gl ]; then
    CMD=(mpv --no-config --really-quiet --ao=null --force-window=yes --vo=gpu --gpu-sw "$file")
    return 0
  fi
  case $scenario in sw | gl) scenario=video ;; esac
  CMD=()
  command -v "$name" >/dev/null || return 1
  case $name in
    mpv)
      CMD=(mpv --no-config --really-quiet --ao=null --force-window=yes)
      case $scenario in idle) CMD+=(--idle=yes) ;; video) CMD+=(--vo=x11 "$file") ;; *) CMD+=("$file") ;; esac ;;
    vlc)
      CMD=(vlc --intf qt --no-qt-privacy-ask --no-qt-error-dialogs --aout=adummy --no-video-title-show)
      case $scenario in idle) ;; video) CMD+=(--vout=xcb_x11 "$file") ;; *) CMD+=("$file") ;; esac ;;
    audacious)
      [ "$scenario" = video ] && return 1
      # No null output of its own: SDL's silent one, which it falls back to without a device.
      CMD=(env SDL_AUDIODRIVER=dummy audacious)
      [ "$scenario" = idle ] || CMD+=("$file") ;;
    celluloid)
      CMD=(celluloid --new-window "--mpv-options=--ao=null --vo=x11")
      [ "$scenario" = idle ] || CMD+=("$file") ;;
    *) return 1 ;;
  esac
}

SCENARIOS=${SCENARIOS:-idle floor mp3 video sw gl first}
TITLE_FLOOR=${TITLE_FLOOR:-$(dirname "$PROGRAM")/benchmarks/title_floor}
declare -a REPORT=()
wants() { case " $SCENARIOS " in *" $1 "*) return 0 ;; *) return 1 ;; esac; }
# scenario KEY LABEL SECONDS FOLDER FILE OURS_COMMAND...: the program and each installed peer in
# turn, RUNS times.
scenario() {
  local key=$1 label=$2 seconds=$3 folder=$4 file=$5; shift 5
  wants "$key" || return 0
  local names="ours.$key" peer
  for i in $(seq "$RUNS"); do
    echo "  $label: run $i of $RUNS" >&2
    measure "ours.$key" "$seconds" "$folder" "${RUN_AS[@]}" "$@"
    if [ "$key" = idle ] && wants floor && [ -x "$TITLE_FLOOR" ]; then
      measure "floor.$key" "$seconds" "$folder" "${RUN_AS[@]}" "$TITLE_FLOOR"
    fi
    for peer in $PEERS; do
      peer_command "$peer" "$key" "$file" || continue
      measure "$peer.$key" "$seconds" "$folder" "${RUN_AS[@]}" "${CMD[@]}"
    done
  done
  [ -f "$WORK/floor.$key.runs" ] && names+=" floor.$key"
  for peer in $PEERS; do
    if peer_command "$peer" "$key" "$file"; then names+=" $peer.$key"
    elif ! command -v "$peer" >/dev/null; then echo "  ($peer is not installed: left out)" >&2; fi
  done
  REPORT+=("$label|$seconds|$names")
}

[ -x "$TITLE_FLOOR" ] || { wants floor && echo "no $TITLE_FLOOR: the floor is left out" >&2; }
chmod -R a+rwX "$WORK"
scenario idle "idle" "$IDLE_S" "$WORK/idle" "" "$PROGRAM"
scenario mp3 "MP3" "$PLAY_S" "$WORK/mp3" tone.mp3 "$PROGRAM" tone.mp3
scenario video "720p MPEG-2, own choice" "$PLAY_S" "$WORK/mpeg2" clip.mpg "$PROGRAM" clip.mpg
scenario sw "720p MPEG-2, software path" "$PLAY_S" "$WORK/mpeg2" clip.mpg \
  env QUARVELINE_VIDEO=sw "$PROGRAM" clip.mpg
scenario gl "720p MPEG-2, OpenGL path" "$PLAY_S" "$WORK/mpeg2" clip.mpg \
  env QUARVELINE_VIDEO=gl "$PROGRAM" clip.mpg

# exec -> first window: until a window of the program's is mapped, polled every 10 ms.
first_window() {
  local name=$1 pattern=$2; shift 2
  local start end pid
  local home="$WORK/home.first.$name"
  rm -rf "$home"; mkdir -p "$home/program" "$home/config" "$home/runtime"
  chmod 700 "$home/runtime"; : >"$home/program/save.vqx"
  [ ${#RUN_AS[@]} -eq 0 ] || chown -R nobody:nogroup "$home"
  start=$(date +%s%N)
  (cd "$WORK/mp3" && exec env HOME="$home" QUARVELINE_HOME="$home/program" XDG_CONFIG_HOME="$home/config" \
      XDG_RUNTIME_DIR="$home/runtime" "${RUN_AS[@]}" "$@" >/dev/null 2>&1) &
  pid=$!
  for _ in $(seq 1500); do
    if xwininfo -root -tree 2>/dev/null | grep -qi "$pattern"; then break; fi
    sleep 0.01
  done
  end=$(date +%s%N)
  kill -TERM $pid 2>/dev/null || true; sleep 0.5; kill -KILL $pid 2>/dev/null || true; wait $pid 2>/dev/null || true
  echo $(( (end - start) / 1000000 )) >>"$WORK/first.$name.runs"
}
if wants first; then
  for i in $(seq "$RUNS"); do
    echo "  exec -> first window: run $i of $RUNS" >&2
    first_window ours '("quarveline" "quarveline")' "$PROGRAM"
    for peer in $PEERS; do
      peer_command "$peer" idle "" || continue
      first_window "$peer" "\"[^\"]*$peer[^\"]*\" \"[^\"]*$peer" "${CMD[@]}"
    done
  done
fi

echo
echo "Side by side, $RUNS alternating runs each, medians; load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "(CPU in seconds over the window; % = of one core; wakeups = context switches of all threads)"
for line in "${REPORT[@]}"; do
  IFS='|' read -r label seconds names <<<"$line"
  echo "$label, $seconds s"
  ours=${names%% *}
  oc=$(column_median "$ours" 1); ox=$(column_median "$ours" 2)
  for name in $names; do
    c=$(column_median "$name" 1); x=$(column_median "$name" 2); w=$(column_median "$name" 3); m=$(column_median "$name" 4)
    awk -v n="${name%.*}" -v s="$seconds" -v c="$c" -v x="$x" -v w="$w" -v m="$m" -v oc="$oc" -v ox="$ox" 'BEGIN {
      r = (c + x > 0) ? sprintf("%.2f x", (oc + ox) / (c + x)) : "n/a";
      printf "  %-10s CPU %5.2f %% + X server %5.2f %% = %5.2f %%, %6.1f wakeups/s, RSS %4d MB; program / it: %s\n", n, 100 * c / s, 100 * x / s, 100 * (c + x) / s, w, m, r;
    }'
  done
done
if wants first; then
  echo "exec -> first window (ms, median of $RUNS)"
  for f in "$WORK"/first.*.runs; do
    [ -f "$f" ] || continue
    n=$(basename "$f" .runs); echo "  ${n#first.}: $(median <"$f") ms"
  done
fi
echo "(exec -> first sound is not measured: the runs have no sound device to hear it on)"
