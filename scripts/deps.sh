#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing planview need.
set -euo pipefail
# Each line says who needs its packages; a package nothing here uses does not belong in the list.
packages=(
  build-essential cmake g++ clang libclang-rt-14-dev  # the builds; clang's sanitizers and libFuzzer
  libgtest-dev libbenchmark-dev nlohmann-json3-dev    # the unit tests (JSON checks), bench/
  libsdl2-dev libpng-dev zlib1g-dev                   # the window, the PNG writer, the font reader
  console-setup-linux                                 # the 8x8 console font the glyphs come from
  help2man                                            # the man pages
  xvfb xauth xdotool x11-apps python3                 # the window tests (x11-apps: xwd)
  x11-utils xfonts-base                               # the failure box's test: xwininfo, the box's font
  libxml2-dev chromium                                # plantool svg read back; its browser check
  valgrind                                            # scripts/robustness.sh
  git                                                 # plantool diff as git's external diff driver
  desktop-file-utils shared-mime-info libglib2.0-bin  # the desktop entry and MIME type checks (gio)
  dpkg-dev fakeroot lintian file                      # the Debian package (cpack, its checks)
  bash-completion                                     # the completions' helpers and their test
)
. "$(dirname "$0")/packages.bash"
install_packages "${packages[@]}"
