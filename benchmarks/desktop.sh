# Sourced by the benchmark scripts: starts a private Xvfb (it picks a free display number itself,
# so runs beside other X servers do not collide) with openbox on it, exports DISPLAY, and sets
# XPID and WMPID for the caller's clean-up.
start_desktop() {
  local numfile
  numfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$numfile" >/dev/null 2>&1 &
  XPID=$!
  for _ in $(seq 100); do [ -s "$numfile" ] && break; sleep 0.1; done
  [ -s "$numfile" ] || { rm -f "$numfile"; echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=:$(tr -d '\n' <"$numfile")
  rm -f "$numfile"
  openbox >/dev/null 2>&1 &
  WMPID=$!
  sleep 1
}
