#!/usr/bin/env bash
# What both start commands do: scripts/run-program.sh WORKDIR PROGRAM [--simulated] [ARG...]. Builds the
# programs and starts PROGRAM in WORKDIR (it keeps its settings and files in the folder it starts in). With
# --simulated it talks to the detector simulator, which holds a sample detector (scripts/simulated.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
workdir="$1"
program="$2"
shift 2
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
mkdir -p "$workdir"
cd "$workdir"
if ((simulated)); then
  exec bash ../scripts/simulated.sh ../build/release "../build/release/app/$program" "${args[@]}"
fi
exec "../build/release/app/$program" "${args[@]}"
