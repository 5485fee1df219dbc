#!/usr/bin/env bash
# Builds the programs and starts the configuration program in workdir-config/ (its settings, serial logs
# and saved files). With --simulated it talks to the detector simulator, which holds a sample detector.
exec bash "$(dirname "$0")/run-program.sh" workdir-config NivoraUserConfig "$@"
