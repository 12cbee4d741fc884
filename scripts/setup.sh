#!/usr/bin/env bash
# Installs the Debian packages the build needs; quick when nothing is missing.
# Sourced by ./play, ./test and scripts/web-deps.
set -euo pipefail

# $1: the package list (default scripts/packages.txt).
vantor_install_packages() {
  local root list missing=()
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  mapfile -t list < <(grep -v '^\s*\(#\|$\)' "${1:-$root/scripts/packages.txt}")
  for pkg in "${list[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  if ((${#missing[@]} == 0)); then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Configures (once) and builds one build tree.
# $1: build directory, $2: build type, rest: extra CMake options.
vantor_build() {
  local dir="$1" type="$2"
  shift 2
  local root
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  if [[ ! -f "$dir/build.ninja" ]]; then
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@"
  fi
  cmake --build "$dir" -j "${VANTOR_JOBS:-$(nproc)}"
}
