#!/usr/bin/env bash
# Runs the Windows build's tests under Wine inside a private network namespace (loopback only),
# so the game's port 47821 and the wineserver holding it are the run's own.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/node_path.sh
# A user who is not root maps itself to root inside a user namespace of its own.
if [ "$(id -u)" -eq 0 ]; then as=(); else as=(--map-root-user); fi
exec unshare "${as[@]}" --net bash -c 'ip link set lo up && node --test --test-concurrency=1 tests/windows/'
