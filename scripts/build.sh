#!/usr/bin/env bash
# Configures and builds everything into build/: content, site, host, tests.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/node_path.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)"
