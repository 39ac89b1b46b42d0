#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks it as a desktop and a user meet it: the
# files, the validators, the icon sizes, the tips, and the installed copy run by a user who cannot
# write its folder.
#   InstalledCopyTest.sh BUILD_DIR SOURCE_DIR APP_ID BUILT_EXECUTABLE
set -euo pipefail
build=$1 source=$2 id=$3 built=$4

work=$(mktemp -d)
player=""
cleanup() {
  if [ -n "$player" ]; then kill "$player" 2>/dev/null || true; wait "$player" 2>/dev/null || true; fi
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log"

# What is installed, exactly; the caches that the install refreshes where their tools are.
expected=(bin/quarveline libexec/quarveline/quarveline-gl-probe "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml"
          share/quarveline/TIPOFDAY.TXT share/man/man1/quarveline.1.gz share/doc/quarveline/changelog.gz
          share/doc/quarveline/copyright)
sizes=(16 32 48 64 128 256)
for s in "${sizes[@]}"; do expected+=("share/icons/hicolor/${s}x${s}/apps/$id.png"); done
if command -v update-desktop-database >/dev/null; then expected+=(share/applications/mimeinfo.cache); fi
if command -v gtk-update-icon-cache >/dev/null; then expected+=(share/icons/hicolor/icon-theme.cache); fi
if ! diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$prefix" && find . -type f -printf '%P\n' | sort); then
  fail "the installed files differ from the expected ones (< expected, > installed)"
fi

# "Open with" offers the program for every type its entry lists, playlists included, at once.
if command -v update-desktop-database >/dev/null; then
  for type in audio/x-iriver-pla audio/x-mpegurl audio/x-wav; do
    grep -qx "$type=\(.*;\)\?$id.desktop;.*" "$prefix/share/applications/mimeinfo.cache" ||
      fail "the prefix's desktop database does not offer $id.desktop for $type"
  done
fi
# A package build leaves the caches to the package manager, and says so.
DESTDIR=$work/staged cmake --install "$build" --prefix /usr >"$work/staged.log"
if [ -n "$(find "$work/staged" -name mimeinfo.cache -o -name icon-theme.cache)" ]; then
  fail "an install with DESTDIR wrote a desktop database or an icon cache"
fi
grep -q "DESTDIR is set: the desktop database and the icon cache are left" "$work/staged.log" ||
  fail "an install with DESTDIR does not say that it leaves the caches: $(cat "$work/staged.log")"

# The manual page names every option --help prints, and man reads it without a complaint.
manual=$prefix/share/man/man1/quarveline.1.gz
for option in $(QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 "$built" --help | grep -o -- '--[a-z-]*' | sort -u); do
  zcat "$manual" | sed 's/\\-/-/g' | grep -q -- "$option" || fail "the manual page does not name $option"
done
if command -v groff >/dev/null; then
  warnings=$(zcat "$manual" | groff -man -Tutf8 -ww -z 2>&1) || true
  [ -z "$warnings" ] || fail "groff warns about the manual page: $warnings"
fi

desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"

# Each icon is a PNG of its own size: width and height are the big-endian words of the IHDR chunk.
for s in "${sizes[@]}"; do
  icon=$prefix/share/icons/hicolor/${s}x${s}/apps/$id.png
  read -r -a header <<<"$(od -An -tu1 -w24 -N24 "$icon")"
  signature="${header[*]:0:8}"
  width=$(( (header[16] << 24) | (header[17] << 16) | (header[18] << 8) | header[19] ))
  height=$(( (header[20] << 24) | (header[21] << 16) | (header[22] << 8) | header[23] ))
  [ "$signature" = "137 80 78 71 13 10 26 10" ] || fail "$icon is not a PNG"
  if [ "$width" != "$s" ] || [ "$height" != "$s" ]; then fail "$icon is ${width}x$height, not ${s}x$s"; fi
done

# The tips: one per line, every line ended by CR LF, none empty; the same file installed and
# beside the built executable.
tips=$source/data/TIPOFDAY.TXT
if grep -q -v $'\r$' "$tips"; then fail "a line of $tips does not end in CR LF"; fi
if [ "$(tail -c 2 "$tips" | od -An -tx1 | tr -d ' ')" != "0d0a" ]; then fail "$tips does not end in CR LF"; fi
if grep -q $'^\r$' "$tips"; then fail "$tips has an empty line, which would show as an empty tip"; fi
cmp -s "$tips" "$prefix/share/quarveline/TIPOFDAY.TXT" || fail "the installed tips differ from $tips"
cmp -s "$tips" "$(dirname "$built")/TIPOFDAY.TXT" || fail "the tips beside the built executable differ"

# The installed copy, run by a user who cannot write its folder, keeps its files in a per-user
# folder, made on first use with the installed tips copied in.
chmod 0755 "$work"
chmod 0555 "$prefix/bin"
user=$work/user
mkdir -p "$user"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown nobody "$user"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
folder=$user/data/quarveline
run_installed() {
  env -i PATH=/usr/bin:/bin HOME="$user" XDG_DATA_HOME="$user/data" XDG_CONFIG_HOME="$user/config" \
    XDG_CACHE_HOME="$user/cache" QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
    "${as_user[@]}" "$prefix/bin/quarveline" >"$work/player.log" 2>&1 &
  player=$!
}
stop_installed() {
  kill "$player" 2>/dev/null || true
  wait "$player" 2>/dev/null || true
  player=""
}
# Up to 60 s, while the player runs.
wait_until() {
  for _ in $(seq 600); do
    if "$@"; then return 0; fi
    if ! kill -0 "$player" 2>/dev/null; then cat "$work/player.log" >&2; return 1; fi
    sleep 0.1
  done
  return 1
}

run_installed
if ! wait_until cmp -s "$tips" "$folder/TIPOFDAY.TXT"; then
  fail "the installed copy made no per-user folder $folder with the installed tips in it: $(ls -la "$folder" 2>&1)"
fi
stop_installed

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "installed copy: all checks passed"
