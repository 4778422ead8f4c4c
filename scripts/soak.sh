#!/usr/bin/env bash
# The soak: 10,000 stages of autoplay in one process under ASan + UBSan (in build-soak/), resident memory sampled
# every 500 stages. Not part of the test run; takes a while. Pass other stage counts through:
#   scripts/soak.sh --stages 2000 --warm-up 500
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# Optimised, with both sanitizers: a Debug build would take hours over 10,000 stages.
cmake -S . -B build-soak -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRINGBLADE_WERROR=ON -DRINGBLADE_SANITIZE=ON \
  -DRINGBLADE_TESTS=OFF -DRINGBLADE_BENCHMARKS=OFF >/dev/null
cmake --build build-soak --target ringblade_soak
ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  build-soak/ringblade_soak "$@"
