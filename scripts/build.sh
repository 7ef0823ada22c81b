#!/usr/bin/env bash
# Configures and builds into ./build; the program lands at build/primatoko.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=${JOBS:-$(nproc)}
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} ${CMAKE_ARGS:-}
fi
# PRIMATOKO_EDITION=2 (or 3) builds the editions with the accounting page; the
# choice stays in the build folder until another is given.
if [ -n "${PRIMATOKO_EDITION:-}" ]; then
  cmake -S . -B build -DPRIMATOKO_EDITION="$PRIMATOKO_EDITION" >/dev/null
fi
cmake --build build -j "$JOBS"
