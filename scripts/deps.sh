#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the benchmarks and the player need, only when
# some are missing. Hard dependencies only: a package that another one merely recommends is listed.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake pkg-config
  # Qt6 Widgets, OpenGLWidgets, Concurrent; Qt6 OpenGL (only recommended by qt6-base-dev)
  qt6-base-dev libqt6opengl6-dev libgl-dev libxcb1-dev
  # the media engine
  libmpv-dev
  # whether a Wayland compositor draws window frames itself
  libwayland-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # fonts the program asks for by name
  fonts-liberation fonts-comic-neue
  # tests make their media with ffmpeg; the player runs headless under xvfb-run, and the process
  # tests answer its message boxes there with xdotool
  ffmpeg xvfb xauth xdotool
  # libfluidsynth-dev needs a JACK development package: the JACK 2 one, which the JACK 2 library a
  # desktop with mpv has installed belongs to (the default, JACK 1's, would remove it)
  libfluidsynth-dev libjack-jackd2-dev timgm6mb-soundfont libcdio-dev
  # the tests run the desktop's media controls and screensaver on a private session bus, with
  # playerctl as a desktop's client
  dbus-daemon playerctl
  # the locales the tests run in are made from Debian's locale sources (scripts/test-locales)
  locales
  # the window tests run once under GTK's platform theme with a dark scheme
  qt6-gtk-platformtheme
  # the accessibility test reads the windows as a screen reader does (AT-SPI, a window manager)
  at-spi2-core dbus-bin python3-pyatspi gir1.2-atspi-2.0 python3-gi openbox
  # the install test validates the desktop entry and the metainfo; cpack's DEB needs dpkg-shlibdeps
  desktop-file-utils appstream dpkg-dev
)
# Extra groups for the scripts that need more: "fuzz" (clang and its fuzzing runtime), "soak",
# "deb" (debootstrap, for the minimal roots of scripts/test-fresh and scripts/test-deb, and
# lintian for the package check), "bench" (a window manager, X tools and mpv for the benchmark
# scripts that run the program on a display), "wayland" (a headless compositor and Qt's Wayland
# platform, for scripts/test-wayland), "format" (the formatter scripts/check-format runs).
# --list prints the packages (with the groups named) instead of installing them.
list=0
for group in "$@"; do
  case "$group" in
    --list) list=1 ;;
    fuzz) PACKAGES+=(clang-14 libclang-rt-14-dev) ;;
    soak) PACKAGES+=(xdotool procps) ;;
    deb) PACKAGES+=(debootstrap lintian) ;;
    format) PACKAGES+=(clang-format-14) ;;
    bench) PACKAGES+=(openbox x11-utils mpv) ;;
    wayland) PACKAGES+=(weston qt6-wayland) ;;
    *) echo "deps.sh: unknown group $group" >&2; exit 2 ;;
  esac
done

if [ "$list" -eq 1 ]; then
  echo "${PACKAGES[*]}"
  exit 0
fi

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
