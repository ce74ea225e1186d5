#!/usr/bin/env bash
# Builds the C++ tests (server, host, foundry) with AddressSanitizer and UndefinedBehavior-
# Sanitizer into build/sanitize/ and runs them there; the first report of either fails its
# test. The foundry that generates the content those tests read is built the same way, so a
# content build runs under the sanitizers too. Extra arguments go to ctest (and skip the
# determinism test), e.g.
#   bash scripts/sanitize.sh -R 'SiteServer|Http11'
# VELOXA_JOBS sets the build and test parallelism (default 3).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/node_path.sh

jobs="${VELOXA_JOBS:-3}"
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build/sanitize -j "$jobs" --target \
  veloxa_server_tests veloxa_host_tests veloxa_content_tests veloxa_music_tests

# A temporary folder of its own: some tests write fixed names under it, and other builds on the
# machine may be running the same tests at the same time.
export TMPDIR="$PWD/build/sanitize/tmp"
mkdir -p "$TMPDIR"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The determinism test builds all content a second time, which under the sanitizers outlasts
# its ctest time limit (300 s); it runs on its own after the others, without one.
status=0
ctest --test-dir build/sanitize --output-on-failure -j "$jobs" -E '^Determinism\.' "$@" || status=1
if [ $# -eq 0 ]; then
  build/sanitize/veloxa_music_tests --gtest_filter='Determinism.*' || status=1
fi
exit $status
