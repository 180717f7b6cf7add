#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
build_dir=${ZEF_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" -j2
# The database tests also run against a PostgreSQL server of their own, stopped afterwards.
QT_QPA_PLATFORM=offscreen scripts/with-postgres.sh \
  ctest --test-dir "$build_dir" -j2 --output-on-failure
