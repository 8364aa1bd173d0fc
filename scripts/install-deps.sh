#!/usr/bin/env bash
# Installs the Debian packages needed to build, run and test the game.
# Idempotent: checks each package with dpkg and installs only the missing ones.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libbox2d-dev nlohmann-json3-dev libcurl4-openssl-dev libcpp-httplib-dev
  libfmt-dev libsqlite3-dev sqlite3 libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-quicksand
  xvfb xdotool x11-utils x11-apps
  clang-14 libclang-rt-14-dev
  python3-matplotlib python3-distributed
  ca-certificates
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg -s "$p" >/dev/null 2>&1; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo_cmd=()
elif command -v sudo >/dev/null 2>&1; then
  sudo_cmd=(sudo)
else
  echo "install-deps: missing packages (${missing[*]}) and no root rights or sudo to install them" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
if ! "${sudo_cmd[@]}" apt-get update -q; then
  echo "install-deps: apt-get update failed; check the network and the apt sources" >&2
  exit 1
fi
if ! "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"; then
  echo "install-deps: apt-get install failed for: ${missing[*]}" >&2
  exit 1
fi

for p in "${missing[@]}"; do
  if ! dpkg -s "$p" >/dev/null 2>&1; then
    echo "install-deps: package $p is still missing after installation" >&2
    exit 1
  fi
done
echo "install-deps: done"
