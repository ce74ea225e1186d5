#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test layer.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh || exit 1
bash scripts/build.sh || exit 1
source scripts/node_path.sh

status=0
run() {
  echo "=== $1"
  shift
  "$@" || status=1
}
run "C++ format (clang-format)" bash scripts/check-cpp.sh
run "JS format, lint, types" bash scripts/check-js.sh
run "C++ (ctest)" ctest --test-dir build --output-on-failure -j "$(nproc)"
run "engine (node:test)" node --test tests/engine/
run "browser (Playwright, Chromium)" node --test --test-concurrency=1 tests/e2e/
run "host window (Xvfb)" node --test --test-concurrency=1 tests/host/
run "Windows build (Wine, Xvfb)" bash tests/windows/run.sh
exit $status
