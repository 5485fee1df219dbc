#!/usr/bin/env bash
# Builds the two programs as the start commands do (optimised, with the benchmarks) and every test
# (Debug, AddressSanitizer + UndefinedBehaviorSanitizer), warnings as errors, checks that every library file
# compiles alone, then runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
export NIVORA_WERROR=ON
JOBS="${NIVORA_JOBS:-$(nproc)}"
# The optimised build goes to a folder of its own so that a user's build/release keeps warnings as warnings;
# it groups the files as the start commands do. The test build compiles each library as one unit: quicker
# under the sanitizers, and it shows two files' private names that would meet in some grouping.
NIVORA_BUILD_DIR=build/check NIVORA_BENCH=ON bash scripts/build.sh programs
NIVORA_UNITY_BATCH=0 bash scripts/build.sh test
# The unity build compiles no file alone: a syntax-only pass over every library file checks each does.
cmake -DBUILD=build/test -DJOBS="$JOBS" -P tests/CheckAlone.cmake
cd build/test
# Most tests spend their time waiting on the link's time-outs, not computing: twice as many run at once. Each
# test carries its own time bound (NIVORA_TEST_TIMEOUT, cmake/Nivora.cmake).
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$((JOBS * 2))"
