#!/usr/bin/env bash
# Runs a command beside a throwaway PostgreSQL 15 cluster that listens only on a Unix socket in a
# temporary directory; ZEF_TEST_PG_URI tells the command where it is. The cluster is stopped and
# removed afterwards, also when the command fails.
set -euo pipefail

pg_bin=/usr/lib/postgresql/15/bin
dir=$(mktemp -d "${TMPDIR:-/tmp}/zef_pg.XXXXXX")
run_as=()
# The server refuses to run as root.
if [ "$(id -u)" -eq 0 ]; then
  chown nobody "$dir"
  run_as=(runuser -u nobody --)
fi

cleanup() {
  if [ -e "$dir/data/postmaster.pid" ]; then
    "${run_as[@]}" "$pg_bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}
trap cleanup EXIT

password=$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')
(umask 077 && printf '%s\n' "$password" > "$dir/pwfile")
[ ${#run_as[@]} -eq 0 ] || chown nobody "$dir/pwfile"
"${run_as[@]}" "$pg_bin/initdb" -D "$dir/data" -U zef_test --pwfile="$dir/pwfile" \
  -A scram-sha-256 -E UTF8 --no-locale >/dev/null
rm -f "$dir/pwfile"
"${run_as[@]}" "$pg_bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
  -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c fsync=off" start >/dev/null

export ZEF_TEST_PG_URI="postgresql://zef_test:$password@/postgres?host=$dir"
status=0
"$@" || status=$?
exit $status
