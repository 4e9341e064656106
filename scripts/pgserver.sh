# A PostgreSQL server of the tests' own: a temporary data folder, listening on 127.0.0.1 only,
# password logins over TCP. Sourced by scripts/test; `start_test_pg` exports NORLO_TEST_PG and
# PGPASSFILE for the tests and `stop_test_pg` removes everything again.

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

start_test_pg() {
    TEST_PG_BIN=$(pg_bin)
    [ -x "$TEST_PG_BIN/initdb" ] || { echo "PostgreSQL is not installed" >&2; return 1; }
    TEST_PG_DIR=$(mktemp -d /tmp/norlo-pg.XXXXXX)
    chmod 755 "$TEST_PG_DIR"
    local password
    password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
    printf '%s\n' "$password" >"$TEST_PG_DIR/pw"
    [ "$(id -u)" -eq 0 ] && chown -R postgres: "$TEST_PG_DIR"
    pg_as_owner "$TEST_PG_BIN/initdb" -D "$TEST_PG_DIR/data" -U postgres --pwfile="$TEST_PG_DIR/pw" \
        --auth-host=scram-sha-256 --auth-local=scram-sha-256 -E UTF8 --locale=C.UTF-8 \
        >"$TEST_PG_DIR/initdb.log" 2>&1 || { cat "$TEST_PG_DIR/initdb.log" >&2; return 1; }
    rm -f "$TEST_PG_DIR/pw"
    local port started=""
    for _ in 1 2 3 4 5; do
        port=$((20000 + RANDOM % 20000))
        if pg_as_owner "$TEST_PG_BIN/pg_ctl" -D "$TEST_PG_DIR/data" -l "$TEST_PG_DIR/server.log" -w \
            -t 30 -o "-c listen_addresses=127.0.0.1 -c port=$port \
                -c unix_socket_directories=$TEST_PG_DIR -c fsync=off \
                -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
            start >/dev/null; then
            started=1
            break
        fi
    done
    [ -n "$started" ] || { cat "$TEST_PG_DIR/server.log" >&2; return 1; }
    # The tests' admin login finds its password the way libpq always does: a password file.
    export PGPASSFILE="$TEST_PG_DIR/pgpass"
    printf '127.0.0.1:%s:*:postgres:%s\n' "$port" "$password" >"$PGPASSFILE"
    chmod 600 "$PGPASSFILE"
    export NORLO_TEST_PG="postgresql://postgres@127.0.0.1:$port"
    echo "Test PostgreSQL server on 127.0.0.1:$port"
}

stop_test_pg() {
    [ -n "${TEST_PG_DIR:-}" ] || return 0
    [ -n "${TEST_PG_BIN:-}" ] || TEST_PG_BIN=$(pg_bin)
    pg_as_owner "$TEST_PG_BIN/pg_ctl" -D "$TEST_PG_DIR/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$TEST_PG_DIR"
    TEST_PG_DIR=""
}
