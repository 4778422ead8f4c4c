#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the window need, when they are missing.
set -euo pipefail
packages=(g++ cmake ninja-build pkg-config libsdl2-dev libbox2d-dev libsqlite3-dev libcurl4-openssl-dev
  nlohmann-json3-dev libstb-dev fonts-dejavu-core libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev)
# Tools some scripts need besides (scripts/fuzz.sh: clang and libFuzzer).
read -r -a extra <<<"${RINGBLADE_EXTRA_PACKAGES:-}"
packages+=("${extra[@]}")
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "setup: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
