#!/usr/bin/env bash
# The JavaScript gate: one format, one lint configuration, and type checks over the engine.
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/node_path.sh

JS_FILES=(engine tools/site tools/engine tests bench eslint.config.js)
status=0
npx --no-install prettier --check --log-level warn "${JS_FILES[@]}" || status=1
npx --no-install eslint "${JS_FILES[@]}" || status=1
npx --no-install tsc -p jsconfig.json || status=1
node tools/engine/module-map.mjs || status=1
exit $status
