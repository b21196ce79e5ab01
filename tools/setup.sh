#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need.
# Idempotent and non-interactive; run as root or with sudo available.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  juce-modules-source juce-tools
  libasound2-dev libjack-jackd2-dev libjack-jackd2-0 jackd2 alsa-utils
  libcurl4-gnutls-dev libfreetype-dev libfontconfig1-dev
  libx11-dev libxcomposite-dev libxcursor-dev libxext-dev libxinerama-dev libxrandr-dev libxrender-dev
  libgl-dev libglu1-mesa-dev mesa-common-dev
  libpng-dev libjpeg-dev zlib1g-dev
  # parsers of outside XML and JSON
  libexpat1-dev nlohmann-json3-dev
  fonts-lato
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # libFuzzer and the sanitizer runtimes for clang (tools/fuzz.sh), and symbolised reports
  clang libclang-rt-14-dev llvm
  xvfb xauth x11-utils
  # the scripted run of the standalone window types keys and grabs frames
  xdotool imagemagick
  # the install test validates the desktop entry
  desktop-file-utils
  # qtractor's plug-in scanner loads the .clap in one of the tests
  qtractor libqt6core6
  python3
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
echo "jackd2 jackd/tweak_rt_limits boolean false" | $SUDO debconf-set-selections
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
