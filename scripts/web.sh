#!/usr/bin/env bash
# The web build: sourced by ./play web and ./test.
set -euo pipefail

# Builds the browser build into build/web from the libraries of scripts/web-deps, packing the
# sprites and sounds that the native build in $1 made. Sets VANTOR_WEB_CACHE_DIR (the cached
# dependency folder, with node_modules) and VANTOR_WEB_DIR (the page's folder).
vantor_web_build() {
  local native="$1" root
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  VANTOR_WEB_CACHE_DIR="$("$root/scripts/web-deps" | tail -1)"
  # shellcheck disable=SC1091
  source "$VANTOR_WEB_CACHE_DIR/env.sh"
  VANTOR_WEB_DIR="$root/build/web"
  local content="$native/content"
  local cache="$VANTOR_WEB_DIR/CMakeCache.txt" stamp="$VANTOR_WEB_DIR/prefix.txt"
  if [[ ! -f "$VANTOR_WEB_DIR/build.ninja" || "$(cat "$stamp" 2>/dev/null)" != "$VANTOR_WEB_PREFIX" ]]; then
    # A new dependency chain: nothing found in an earlier prefix may stay in the cache.
    (cd "$root" && cmake --preset web --fresh -DVANTOR_WEB_BUILT_CONTENT="$content" >/dev/null)
    echo "$VANTOR_WEB_PREFIX" >"$stamp"
  elif ! grep -qx "VANTOR_WEB_BUILT_CONTENT:PATH=$content" "$cache"; then
    (cd "$root" && cmake --preset web -DVANTOR_WEB_BUILT_CONTENT="$content" >/dev/null)
  fi
  cmake --build "$VANTOR_WEB_DIR" --target vantor -j "${VANTOR_JOBS:-4}"
  export VANTOR_WEB_CACHE_DIR VANTOR_WEB_DIR
}
