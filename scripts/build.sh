#!/usr/bin/env bash
# Configures and builds the project. Usage: scripts/build.sh [BUILD_DIR] [extra cmake args...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true
# A configured folder is configured again only when settings are given: the
# build itself runs CMake again when a CMakeLists.txt changed, and a needless
# configure cost seconds on every start of the programs.
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
elif [ $# -gt 0 ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
fi
# TT_TARGET builds one target (and what it needs) instead of everything.
cmake --build "$build" -j"${TT_JOBS:-$(nproc)}" ${TT_TARGET:+--target "$TT_TARGET"}
