#!/usr/bin/env bash
# Configures and builds everything: content, site, host and tests into build/, then the Windows
# host (cross-built with mingw-w64, linking the trees build/ packed) into build/windows/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/node_path.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)"
source scripts/windows_toolchain.sh
if windows_toolchain_present; then
  cmake -S . -B build/windows -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE=cmake/windows-x86_64-mingw.cmake -DVELOXA_BUILD_MACHINE_DIR="$PWD/build" >/dev/null
  cmake --build build/windows -j "$(nproc)"
else
  windows_toolchain_missing "the Windows build"
fi
