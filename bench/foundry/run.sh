#!/usr/bin/env bash
# Content build speed: the whole foundry run on 2 cores and on all cores, then the renderer's
# real-time factor on a few songs (compose + render + WAV write, no MP3 encoding).
#   bash bench/foundry/run.sh [BUILD_DIR]   (default: build)
set -euo pipefail
build=${1:-build}
foundry="$build/foundry"
[ -x "$foundry" ] || { echo "no $foundry: build the foundry target first" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

seconds() { # wall seconds of a command
    local t0 t1
    t0=$(date +%s.%N)
    "$@" >/dev/null
    t1=$(date +%s.%N)
    echo "$t1 - $t0" | bc
}

cores=$(nproc)
echo "whole content build, 2 cores (taskset -c 0,1, --jobs 2): $(seconds taskset -c 0,1 "$foundry" --out "$out/two" --jobs 2) s"
echo "whole content build, all $cores cores: $(seconds "$foundry" --out "$out/all") s"

for id in glaciaxion wintercube igallta dest321; do
    wall=$(seconds taskset -c 0 "$foundry" wav "$id" "$out/$id.wav")
    len=$(soxi -D "$out/$id.wav")
    echo "render $id: $len s of audio in $wall s on one core, real-time factor $(echo "scale=1; $len / $wall" | bc)"
done
