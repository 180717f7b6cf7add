#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need.
# Quiet when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qtbase5-dev qtbase5-dev-tools qttranslations5-l10n libqt5svg5-dev
  qttools5-dev-tools desktop-file-utils appstream file
  libboost1.81-dev libboost-json1.81-dev libboost-iostreams1.81-dev
  libboost-system1.81-dev
  libdtl-dev
  libssl-dev openssl
  libqt5sql5-sqlite libqt5sql5-psql sqlite3 postgresql-15
  xvfb xauth xdotool imagemagick
  clang libclang-rt-14-dev llvm-14
  ccache
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
