#!/usr/bin/env bash
# Builds the programs and starts the logger in its own working folder (it keeps its settings,
# database and logs in the folder it starts in).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD=build/release
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNIVORA_TESTS=OFF -DNIVORA_BENCH=OFF >/dev/null
cmake --build "$BUILD" --parallel "$(nproc)" --target Nivora NivoraUserConfig
mkdir -p workdir
cd workdir
exec ../"$BUILD"/app/Nivora "$@"
