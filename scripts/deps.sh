#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the benchmarks and the player need, only when
# some are missing. Hard dependencies only: a package that another one merely recommends is listed.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake pkg-config
  # Qt6 Widgets, OpenGLWidgets, Concurrent; Qt6 OpenGL (only recommended by qt6-base-dev)
  qt6-base-dev libqt6opengl6-dev libgl-dev
  # the media engine
  libmpv-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # fonts the program asks for by name
  fonts-liberation fonts-comic-neue
  # tests make their media with ffmpeg; the player runs headless under xvfb-run
  ffmpeg xvfb xauth
  libfluidsynth-dev timgm6mb-soundfont libcdio-dev
  # the tests run the desktop's media controls and screensaver on a private session bus
  dbus-daemon
  # the install test validates the desktop entry and the metainfo; cpack's DEB needs dpkg-shlibdeps
  desktop-file-utils appstream dpkg-dev
)
# Extra groups for the scripts that need more: "fuzz" (clang and its fuzzing runtime), "soak",
# "deb" (debootstrap, for the minimal roots of scripts/test-fresh and scripts/test-deb), "bench"
# (a window manager, X tools and mpv for the benchmark scripts that run the program on a display).
for group in "$@"; do
  case "$group" in
    fuzz) PACKAGES+=(clang-14 libclang-rt-14-dev) ;;
    soak) PACKAGES+=(xdotool procps) ;;
    deb) PACKAGES+=(debootstrap) ;;
    bench) PACKAGES+=(openbox x11-utils mpv) ;;
    *) echo "deps.sh: unknown group $group" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
