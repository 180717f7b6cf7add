#!/usr/bin/env bash
# Installs what is missing, builds, writes a demo installation and starts the
# editor in it. The installation is kept between runs; --fresh recreates it.
set -euo pipefail
cd "$(dirname "$0")/.."

fresh=no
case "${1:-}" in
  --fresh) fresh=yes ;;
  "") ;;
  *) echo "usage: scripts/demo.sh [--fresh]" >&2; exit 2 ;;
esac

scripts/install-deps.sh
build_dir=${ZEF_BUILD_DIR:-build}
demo_dir=${ZEF_DEMO_DIR:-$PWD/demo-install}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" -j2

[ "$fresh" = yes ] && rm -rf "$demo_dir"
cmake --install "$build_dir" --prefix "$demo_dir" >/dev/null

# The install step writes .root; an installation without settings is configured here.
if [ ! -e "$demo_dir/system.private" ]; then
  printf '{\n\t"locale" : "eng"\n}\n' > "$demo_dir/system.json"
  zefctl="$demo_dir/bin/linux/zefctl"
  "$zefctl" private set "$demo_dir/system.private" system_name demo
  "$zefctl" private set "$demo_dir/system.private" system_type demo
  mkdir -p "$demo_dir/zef" "$demo_dir/assets"
  cp -r demo/zef/demo "$demo_dir/zef/"
  cp -r demo/assets/objects_icons "$demo_dir/assets/"
fi

cd "$demo_dir"
exec bin/linux/zef_editor
