#!/usr/bin/env bash
# Installs what is missing, builds VELOXA and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh
bash scripts/build.sh
exec build/veloxa
