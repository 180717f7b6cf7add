#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (this is what CI runs), then
# builds again with clang under AddressSanitizer and UndefinedBehaviorSanitizer and runs the
# whole suite and the fuzz targets there.
#   scripts/test.sh              both passes
#   scripts/test.sh --plain      only the ordinary build and tests
#   scripts/test.sh --sanitize   only the sanitizer and fuzz pass (build directory build-asan)
set -euo pipefail
cd "$(dirname "$0")/.."

plain=1
sanitize=1
case "${1:-}" in
  "") ;;
  --plain) sanitize=0 ;;
  --sanitize) plain=0 ;;
  *) echo "usage: $0 [--plain | --sanitize]" >&2; exit 2 ;;
esac

scripts/install-deps.sh

if [ "$plain" -eq 1 ]; then
  # The benchmarks are not run here, so they are not built either (README: Benchmarks).
  build_dir=${ZEF_BUILD_DIR:-build}
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEF_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build_dir" -j2
  # The database tests also run against a PostgreSQL server of their own, stopped afterwards.
  QT_QPA_PLATFORM=offscreen scripts/with-postgres.sh \
    ctest --test-dir "$build_dir" -j2 --output-on-failure
fi

if [ "$sanitize" -eq 1 ]; then
  # Benchmarks measure nothing useful under the sanitizers; they are left out of this build.
  asan_dir=${ZEF_ASAN_BUILD_DIR:-build-asan}
  CC=clang CXX=clang++ cmake -S . -B "$asan_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZEF_FUZZ=ON -DZEF_BUILD_BENCH=OFF >/dev/null
  cmake --build "$asan_dir" -j2
  QT_QPA_PLATFORM=offscreen ctest --test-dir "$asan_dir" -j2 --output-on-failure
fi
