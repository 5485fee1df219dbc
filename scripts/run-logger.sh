#!/usr/bin/env bash
# Builds the programs and starts the logger in workdir/ (its settings, database and logs). With --simulated
# it talks to the detector simulator, which holds a sample detector with logs of every kind.
exec bash "$(dirname "$0")/run-program.sh" workdir Nivora "$@"
