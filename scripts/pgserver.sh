# PostgreSQL servers of the tests' own: temporary data folders, listening on 127.0.0.1 only,
# password logins over TCP. Sourced by scripts/test; `start_test_pg [COUNT]` starts COUNT servers
# (a server run empties its server, so parallel runs need one each), exports NORLO_TEST_PG_1 ...
# NORLO_TEST_PG_<COUNT>, NORLO_TEST_PG (the first) and PGPASSFILE, and lists the servers as
# CTest resources in $TEST_PG_DIR/resources.json (cmake/Norlo.cmake); `stop_test_pg` removes
# everything again.

# The newest installed server's programs. Looked up when the server starts, after the packages
# are installed: on a fresh machine there is no folder to find when this file is sourced.
pg_bin() {
    if [ -n "${PG_BIN:-}" ]; then
        echo "$PG_BIN"
        return
    fi
    local dir newest=""
    for dir in $(printf '%s\n' /usr/lib/postgresql/*/bin | sort -V); do
        if [ -x "$dir/initdb" ]; then newest=$dir; fi
    done
    printf '%s\n' "$newest"
}

# Runs a command as the owner of the test server: the postgres account when we are root
# (the server refuses to run as root), else ourselves.
pg_as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

# One server in $TEST_PG_DIR/<n>: its login's password goes to the password file, its address
# to NORLO_TEST_PG_<n>.
start_one_test_pg() {
    local n=$1 dir="$TEST_PG_DIR/$1" password port started=""
    mkdir -p "$dir"
    password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
    printf '%s\n' "$password" >"$dir/pw"
    [ "$(id -u)" -eq 0 ] && chown -R postgres: "$dir"
    pg_as_owner "$TEST_PG_BIN/initdb" -D "$dir/data" -U postgres --pwfile="$dir/pw" \
        --auth-host=scram-sha-256 --auth-local=scram-sha-256 -E UTF8 --locale=C.UTF-8 \
        >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; return 1; }
    rm -f "$dir/pw"
    for _ in 1 2 3 4 5; do
        port=$((20000 + RANDOM % 20000))
        if pg_as_owner "$TEST_PG_BIN/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
            -t 30 -o "-c listen_addresses=127.0.0.1 -c port=$port \
                -c unix_socket_directories=$dir -c fsync=off \
                -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
            start >/dev/null; then
            started=1
            break
        fi
    done
    [ -n "$started" ] || { cat "$dir/server.log" >&2; return 1; }
    printf '127.0.0.1:%s:*:postgres:%s\n' "$port" "$password" >>"$PGPASSFILE"
    export "NORLO_TEST_PG_$n=postgresql://postgres@127.0.0.1:$port"
    echo "Test PostgreSQL server $n on 127.0.0.1:$port"
}

start_test_pg() {
    local count=${1:-1} n
    TEST_PG_BIN=$(pg_bin)
    [ -x "$TEST_PG_BIN/initdb" ] || { echo "PostgreSQL is not installed" >&2; return 1; }
    TEST_PG_DIR=$(mktemp -d /tmp/norlo-pg.XXXXXX)
    chmod 755 "$TEST_PG_DIR"
    # The tests' admin login finds its password the way libpq always does: a password file.
    export PGPASSFILE="$TEST_PG_DIR/pgpass"
    : >"$PGPASSFILE"
    chmod 600 "$PGPASSFILE"
    for n in $(seq 1 "$count"); do
        start_one_test_pg "$n" || return 1
    done
    export NORLO_TEST_PG="$NORLO_TEST_PG_1"
    # A server run asks CTest for a pg_server and takes the one whose id it is given.
    local ids
    ids=$(seq -s, -f '{"id": "%g", "slots": 1}' 1 "$count")
    printf '{"version": {"major": 1, "minor": 0}, "local": [{"pg_server": [%s]}]}\n' "$ids" \
        >"$TEST_PG_DIR/resources.json"
}

stop_test_pg() {
    [ -n "${TEST_PG_DIR:-}" ] || return 0
    [ -n "${TEST_PG_BIN:-}" ] || TEST_PG_BIN=$(pg_bin)
    local data
    for data in "$TEST_PG_DIR"/*/data; do
        [ -d "$data" ] || continue
        pg_as_owner "$TEST_PG_BIN/pg_ctl" -D "$data" -m immediate stop >/dev/null 2>&1 || true
    done
    rm -rf "$TEST_PG_DIR"
    TEST_PG_DIR=""
}
