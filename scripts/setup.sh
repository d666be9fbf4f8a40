#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Lorvan need, only those missing.
set -euo pipefail

packages=(
  cmake g++ make pkg-config git libwayland-dev libxkbcommon-dev weston qt6-wayland
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev libx11-dev
  qt6-tools-dev qt6-l10n-tools
  libxtst-dev libxdamage-dev libxfixes-dev
  libgtest-dev libbenchmark-dev
  libsqlite3-dev
  libcanberra-dev libcanberra-pulse sound-theme-freedesktop pulseaudio pulseaudio-utils
  python3-pyatspi gir1.2-atspi-2.0 at-spi2-core
  fonts-ipafont-gothic fonts-dejavu-core
  xvfb xauth x11-utils x11-xkb-utils desktop-file-utils xdotool dbus-daemon
  qt6-translations-l10n
  dpkg-dev file appstream lintian
  xdg-utils libglib2.0-bin
  python3
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
