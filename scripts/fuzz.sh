#!/usr/bin/env bash
# Builds the libFuzzer harnesses (clang) in build-fuzz/ and runs each on a copy of its seed corpus.
#   scripts/fuzz.sh            every harness for 15 s (the CI's short run)
#   scripts/fuzz.sh 600        every harness for ten minutes, side by side
#   scripts/fuzz.sh 60 script  one harness
# A crash leaves its input in build-fuzz/crashes/ and fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-15}"
shift || true
harnesses=("$@")
[ ${#harnesses[@]} -gt 0 ] || harnesses=(tables script state_file region_answer replay_code)
RINGBLADE_EXTRA_PACKAGES="clang libclang-rt-14-dev ccache" scripts/setup.sh
launcher=()
if command -v ccache >/dev/null; then
  # The cache lives outside the clone, so a fresh clone builds the harnesses quickly.
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRINGBLADE_FUZZ=ON \
  "${launcher[@]}" >/dev/null
cmake --build build-fuzz --target fuzzers
mkdir -p build-fuzz/crashes
pids=()
for harness in "${harnesses[@]}"; do
  corpus="build-fuzz/corpus/$harness"
  mkdir -p "$corpus"
  cp -n fuzz/corpus/"$harness"/* "$corpus"/
  build-fuzz/fuzz/fuzz_"$harness" "$corpus" -max_total_time="$seconds" -rss_limit_mb=2048 \
    -artifact_prefix=build-fuzz/crashes/"$harness"- >build-fuzz/"$harness".log 2>&1 &
  pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz ${harnesses[$i]}: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' build-fuzz/"${harnesses[$i]}".log | tail -1), no crash"
  else
    echo "fuzz ${harnesses[$i]}: FAILED (see build-fuzz/${harnesses[$i]}.log)"
    tail -n 30 build-fuzz/"${harnesses[$i]}".log
    status=1
  fi
done
exit $status
