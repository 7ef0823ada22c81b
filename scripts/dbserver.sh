#!/usr/bin/env bash
# A private MariaDB server on a data folder and port of our own.
#   dbserver.sh start|stop   env: TP_DB_DIR (folder), TP_DB_PORT, TP_DB_PASS
# On a fresh folder it initialises the data and sets root's password to TP_DB_PASS.
set -euo pipefail
DIR=${TP_DB_DIR:?TP_DB_DIR not set}; PORT=${TP_DB_PORT:?TP_DB_PORT not set}
SOCK=$DIR/mysqld.sock
ADMIN=(mariadb-admin --no-defaults --socket="$SOCK" -uroot)
case "${1:-}" in
start)
  fresh=0
  if [ ! -d "$DIR/data/mysql" ]; then
    mkdir -p "$DIR"
    mariadb-install-db --no-defaults --datadir="$DIR/data" --user="$(id -un)" \
      --auth-root-authentication-method=normal --skip-test-db >"$DIR/install.log" 2>&1
    fresh=1
  fi
  mariadbd --no-defaults --datadir="$DIR/data" --socket="$SOCK" --port="$PORT" \
    --bind-address=127.0.0.1 --user="$(id -un)" --skip-name-resolve \
    --pid-file="$DIR/mysqld.pid" --log-error="$DIR/mysqld.err" \
    --character-set-server=utf8mb4 --collation-server=utf8mb4_unicode_ci \
    --innodb-buffer-pool-size=256M --max-connections=500 \
    --innodb-flush-log-at-trx-commit=2 >/dev/null 2>&1 </dev/null &
  echo $! >"$DIR/mysqld.bgpid"
  for _ in $(seq 600); do
    if "${ADMIN[@]}" ping >/dev/null 2>&1; then break; fi
    kill -0 "$(cat "$DIR/mysqld.bgpid")" 2>/dev/null || { cat "$DIR/mysqld.err" >&2; exit 1; }
    sleep 0.1
  done
  "${ADMIN[@]}" ping >/dev/null 2>&1 || { echo "the database server did not start" >&2; exit 1; }
  if [ "$fresh" = 1 ]; then
    # The password reaches the client through its standard input, not its arguments.
    mariadb --no-defaults --socket="$SOCK" -uroot <<SQL
ALTER USER 'root'@'localhost' IDENTIFIED BY '${TP_DB_PASS:?TP_DB_PASS not set}';
ALTER USER 'root'@'127.0.0.1' IDENTIFIED BY '${TP_DB_PASS}';
ALTER USER 'root'@'::1' IDENTIFIED BY '${TP_DB_PASS}';
DELETE FROM mysql.global_priv WHERE User='root' AND Host NOT IN ('localhost','127.0.0.1','::1');
DELETE FROM mysql.global_priv WHERE User='';
FLUSH PRIVILEGES;
SQL
  fi ;;
stop)
  [ -f "$DIR/mysqld.bgpid" ] || exit 0
  pid=$(cat "$DIR/mysqld.bgpid")
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null || true
  rm -f "$DIR/mysqld.bgpid" ;;
*) echo "usage: $0 start|stop" >&2; exit 2 ;;
esac
