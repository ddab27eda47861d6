#!/usr/bin/env bash
# Installs what the project needs from Debian's packages, only what is missing.
set -euo pipefail

packages=(g++ cmake ninja-build pkg-config qtbase5-dev libgtest-dev libgmock-dev libbenchmark-dev
          libspdlog-dev php8.2-cli clang libclang-rt-14-dev clang-format valgrind hyperfine procps
          strace)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
