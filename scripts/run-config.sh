#!/usr/bin/env bash
# Builds the programs and starts the configuration program in its own working folder (it keeps its
# settings, serial logs and saved files in the folder it starts in).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh programs Nivora NivoraUserConfig
mkdir -p workdir-config
cd workdir-config
exec ../build/release/app/NivoraUserConfig "$@"
