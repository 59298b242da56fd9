#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests and benchmarks: its own folder, a Unix socket in that
# folder and no TCP port, trust authentication for the socket only, no fsync (the data is thrown away).
#
#   scripts/pg_test_cluster.sh start DIR              # (re)creates DIR, starts the server, prints its URI
#   scripts/pg_test_cluster.sh standby PRIMARY DIR    # a hot standby of PRIMARY's server in DIR, streaming
#                                                     # from it over its socket; prints its URI
#   scripts/pg_test_cluster.sh stop DIR               # stops it and removes DIR
#   scripts/pg_test_cluster.sh uri DIR                # the URI of the database `est03` in DIR's cluster
#
# PG_SERVER_OPTIONS adds server settings ("-c max_standby_streaming_delay=200ms") to start and standby.
#
# The server refuses to run as root: under root the cluster belongs to the unprivileged `postgres`
# user (or `nobody`). Nothing depends on a server already running on the machine.
set -euo pipefail

usage="usage: pg_test_cluster.sh start|stop|uri DIR, or standby PRIMARY_DIR DIR"
action=${1:?$usage}
primary=
if [ "$action" = standby ]; then
  primary=${2:?$usage}
  primary=$(cd "$primary" && pwd)
  shift
fi
dir=${2:?$usage}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
bin=${PG_BIN:-$(ls -d /usr/lib/postgresql/15/bin 2>/dev/null || pg_config --bindir)}
superuser=est03
database=est03

owner=
if [ "$(id -u)" -eq 0 ]; then
  owner=postgres
  getent passwd postgres >/dev/null || owner=nobody
fi
as_owner() {
  if [ -n "$owner" ]; then runuser -u "$owner" -- "$@"; else "$@"; fi
}

# Where the server lives: DIR itself, or (when the server's owner cannot reach DIR, as under a root-only
# home) a folder in /tmp that DIR/cluster names.
home_of() {
  if [ -f "$1/cluster" ]; then cat "$1/cluster"; else echo "$1"; fi
}
home() { home_of "$dir"; }

uri() { echo "postgresql:///${database}?host=$(home)&user=${superuser}"; }

stop() {
  local h
  h=$(home)
  if [ -f "$h/data/postmaster.pid" ]; then
    as_owner "$bin/pg_ctl" -D "$h/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  if [ "$h" != "$dir" ]; then rm -rf "$h" "$dir/cluster"; fi
}

# A fresh folder for the server (DIR, or one in /tmp its owner can write).
prepare() {
  stop
  rm -rf "$dir/data" "$dir/server.log"
  if [ -n "$owner" ]; then
    chown "$owner" "$dir"
    if ! as_owner test -w "$dir"; then
      mktemp -d /tmp/est03-pg.XXXXXX >"$dir/cluster"
      chown "$owner" "$(home)"
    fi
  fi
}

# The server on its socket only. A standby replays with the same settings; a standby's queries see the
# primary's commits once replayed (hot_standby is on by default).
run_server() {
  local h
  h=$(home)
  as_owner "$bin/pg_ctl" -D "$h/data" -l "$h/server.log" -w -t 120 \
    -o "-c listen_addresses='' -c unix_socket_directories='$h' -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=120 -c shared_buffers=256MB ${PG_SERVER_OPTIONS:-}" \
    start >/dev/null || { cat "$h/server.log" >&2; exit 1; }
}

case "$action" in
  start)
    prepare
    h=$(home)
    as_owner "$bin/initdb" -D "$h/data" -U "$superuser" --auth=trust --encoding=UTF8 --locale=C.UTF-8 \
      --no-sync >"$h/initdb.log" 2>&1 || { cat "$h/initdb.log" >&2; exit 1; }
    run_server
    as_owner "$bin/createdb" -h "$h" -U "$superuser" "$database"
    uri
    ;;
  standby)
    prepare
    h=$(home)
    # A base backup of the primary over its socket (the trust rule of initdb covers replication there);
    # -R leaves standby.signal and the connection to stream from.
    as_owner "$bin/pg_basebackup" -h "$(home_of "$primary")" -U "$superuser" -D "$h/data" -R -X stream \
      --checkpoint=fast --no-sync >"$h/basebackup.log" 2>&1 || { cat "$h/basebackup.log" >&2; exit 1; }
    run_server
    uri
    ;;
  stop)
    stop
    rm -rf "$dir"
    ;;
  uri)
    uri
    ;;
  *)
    echo "pg_test_cluster.sh: unknown action $action" >&2
    exit 2
    ;;
esac
