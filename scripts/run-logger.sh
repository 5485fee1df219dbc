#!/usr/bin/env bash
# Builds the programs and starts the logger in its own working folder (it keeps its settings,
# database and logs in the folder it starts in).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh programs Nivora NivoraUserConfig
mkdir -p workdir
cd workdir
exec ../build/release/app/Nivora "$@"
