#!/usr/bin/env bash
# The soak: 10,000 stages of autoplay in one process under ASan + UBSan, resident memory sampled
# every 500 stages. Not part of the test run; takes a while. Pass other stage counts through:
#   scripts/soak.sh --stages 2000 --warm-up 500
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRINGBLADE_WERROR=ON -DRINGBLADE_SANITIZE=ON >/dev/null
cmake --build build-asan --target ringblade_soak
ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  build-asan/ringblade_soak "$@"
