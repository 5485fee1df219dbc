#!/usr/bin/env bash
# One build step for the start and test scripts: scripts/build.sh KIND [TARGET...]
#   programs  optimised build of the two programs (and, with NIVORA_BENCH=ON, the benchmarks) in build/release
#   test      Debug build with AddressSanitizer and UndefinedBehaviorSanitizer, every test, in build/test
# NIVORA_WERROR=ON makes warnings errors (the test command and CI); a user's build leaves it off.
# NIVORA_UNITY_BUILD=OFF compiles every file alone; NIVORA_UNITY_BATCH=0 compiles each library as one unit
# (by default eight files make a unit). NIVORA_TEST_PCH=OFF compiles each test without the shared Qt headers.
# NIVORA_BUILD_DIR names another folder; NIVORA_JOBS limits the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
kind="${1:?usage: scripts/build.sh programs|test [target...]}"
shift
bash scripts/deps.sh
JOBS="${NIVORA_JOBS:-$(nproc)}"
WERROR="${NIVORA_WERROR:-OFF}"
case "$kind" in
  programs)
    BUILD="${NIVORA_BUILD_DIR:-build/release}"
    # Line tables are enough for a backtrace; full debug information makes the build a fifth slower.
    ARGS=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
          -DNIVORA_TESTS=OFF -DNIVORA_BENCH="${NIVORA_BENCH:-OFF}")
    ;;
  test)
    BUILD="${NIVORA_BUILD_DIR:-build/test}"
    ARGS=(-DCMAKE_BUILD_TYPE=Debug -DNIVORA_SANITIZE=ON -DNIVORA_TESTS=ON -DNIVORA_BENCH=OFF)
    ;;
  *) echo "unknown build kind: $kind" >&2; exit 2 ;;
esac
# A compiler cache, when the machine has one, only speeds up rebuilds.
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$PWD"
  ARGS+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
ARGS+=(-DNIVORA_UNITY_BUILD="${NIVORA_UNITY_BUILD:-ON}" -DNIVORA_UNITY_BATCH="${NIVORA_UNITY_BATCH:-8}"
      -DNIVORA_TEST_PCH="${NIVORA_TEST_PCH:-ON}")
cmake -S . -B "$BUILD" -G Ninja "${ARGS[@]}" -DNIVORA_WERROR="$WERROR" >/dev/null
TARGETS=()
for t in "$@"; do TARGETS+=(--target "$t"); done
cmake --build "$BUILD" --parallel "$JOBS" "${TARGETS[@]}"
