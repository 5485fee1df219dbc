#!/usr/bin/env bash
# Builds the programs and starts the configuration program in its own working folder (it keeps its
# settings, serial logs and saved files in the folder it starts in). With --simulated it talks to the
# detector simulator, which holds a sample detector (scripts/simulated.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
simulated=0
args=()
for a in "$@"; do
  if [ "$a" = "--simulated" ]; then simulated=1; else args+=("$a"); fi
done
if ((simulated)); then
  bash scripts/build.sh programs Nivora NivoraUserConfig nivora-sim nivora-sample
else
  bash scripts/build.sh programs Nivora NivoraUserConfig
fi
mkdir -p workdir-config
cd workdir-config
if ((simulated)); then
  exec bash ../scripts/simulated.sh ../build/release ../build/release/app/NivoraUserConfig "${args[@]}"
fi
exec ../build/release/app/NivoraUserConfig "${args[@]}"
