#!/usr/bin/env bash
# A private MariaDB server on a data folder and port of our own.
#   dbserver.sh start|stop|status     env: TP_DB_DIR (folder), TP_DB_PORT, TP_DB_PASS
#   dbserver.sh attach|detach PID...  the server shared by several copies of the program
#   optional env: TP_DB_BIND, an address it listens on besides 127.0.0.1 (without
#   it: this computer only); TP_DB_STATION_USER, TP_DB_STATION_PASS and
#   TP_DB_STATION_DB, an account for the other stations of the shop with rights on
#   that database only, and on TP_DB_STATION_AKDB (the accounting database, when
#   set) those that journal posting needs.
# On a fresh folder it initialises the data and sets root's password to TP_DB_PASS.
# The client tools get the password from an option file readable by the owner
# alone ($TP_DB_DIR/client.cnf), never on a command line.
set -euo pipefail
DIR=${TP_DB_DIR:?TP_DB_DIR not set}; PORT=${TP_DB_PORT:?TP_DB_PORT not set}
SOCK=$DIR/mysqld.sock
CNF=$DIR/client.cnf
# This computer's own program connects to 127.0.0.1 whatever else is opened; an
# address for every network already takes it in.
BIND=127.0.0.1
case "${TP_DB_BIND:-}" in
"" | 127.0.0.1) ;;
0.0.0.0 | "*" | "::") BIND=$TP_DB_BIND ;;
*) BIND=127.0.0.1,$TP_DB_BIND ;;
esac

# The option file of the client tools; without a password while a fresh server's
# root has none yet.
write_cnf() {
  local pass=${1-}
  (
    umask 077
    {
      printf '[client]\nuser=root\nsocket=%s\n' "$SOCK"
      if [ -n "$pass" ]; then
        pass=${pass//\\/\\\\}
        printf 'password="%s"\n' "${pass//\"/\\\"}"
      fi
    } >"$CNF.new"
  )
  mv -f "$CNF.new" "$CNF"
}

alive() {
  if [ ! -f "$CNF" ]; then
    [ -d "$DIR" ] || return 1
    write_cnf "${TP_DB_PASS:-}"
  fi
  mariadb-admin --defaults-file="$CNF" ping >/dev/null 2>&1
}

# Inside a string literal of SQL.
sql_text() {
  local s=${1//\\/\\\\}
  printf "'%s'" "${s//\'/\\\'}"
}

start_server() {
  local fresh=0
  if [ ! -d "$DIR/data/mysql" ]; then
    mkdir -p "$DIR"
    mariadb-install-db --no-defaults --datadir="$DIR/data" --user="$(id -un)" \
      --auth-root-authentication-method=normal --skip-test-db >"$DIR/install.log" 2>&1 ||
      { cat "$DIR/install.log" >&2; exit 1; }
    fresh=1
    write_cnf ""
  else
    write_cnf "${TP_DB_PASS:?TP_DB_PASS not set}"
  fi
  # Its temporary files stay in its own folder: the shared /tmp is cleaned by others.
  mkdir -p "$DIR/tmp"
  # The shop's working data stays in memory: every item's latest page of the
  # card, cost and sale-line keys is written all day, and once those outgrow the
  # cache each save waits on the disk. A quarter of this computer's memory (taken
  # only as it fills), between 256 MB and 2 GB; a redo log large enough that a busy
  # day's writes are not forced out to the tables page by page.
  local mem_mb pool_mb
  mem_mb=$(awk '/^MemTotal:/ { print int($2 / 1024) }' /proc/meminfo 2>/dev/null || echo 0)
  pool_mb=$((mem_mb / 4))
  if [ "$pool_mb" -lt 256 ]; then pool_mb=256; fi
  if [ "$pool_mb" -gt 2048 ]; then pool_mb=2048; fi
  # A session of its own: a Ctrl+C or a closed terminal meant for the program that
  # started it never reaches the server; the lock descriptor of attach stays behind.
  # The passwords stay out of its environment, which outlives this script.
  setsid env -u TP_DB_PASS -u TP_DB_STATION_PASS mariadbd --no-defaults --datadir="$DIR/data" --socket="$SOCK" --port="$PORT" \
    --tmpdir="$DIR/tmp" \
    --bind-address="$BIND" --user="$(id -un)" --skip-name-resolve \
    --pid-file="$DIR/mysqld.pid" --log-error="$DIR/mysqld.err" \
    --character-set-server=utf8mb4 --collation-server=utf8mb4_unicode_ci \
    --innodb-buffer-pool-size=${pool_mb}M --innodb-log-file-size=512M --max-connections=500 \
    --innodb-flush-log-at-trx-commit=2 >/dev/null 2>&1 </dev/null 9>&- &
  echo $! >"$DIR/mysqld.bgpid"
  for _ in $(seq 600); do
    if alive; then break; fi
    kill -0 "$(cat "$DIR/mysqld.bgpid")" 2>/dev/null || { cat "$DIR/mysqld.err" >&2; exit 1; }
    sleep 0.1
  done
  alive || { echo "the database server did not start" >&2; exit 1; }
  if [ "$fresh" = 1 ]; then
    # The password reaches the client through its standard input, not its arguments.
    local pw
    pw=$(sql_text "${TP_DB_PASS:?TP_DB_PASS not set}")
    mariadb --defaults-file="$CNF" <<SQL
ALTER USER 'root'@'localhost' IDENTIFIED BY $pw;
ALTER USER 'root'@'127.0.0.1' IDENTIFIED BY $pw;
ALTER USER 'root'@'::1' IDENTIFIED BY $pw;
DELETE FROM mysql.global_priv WHERE User='root' AND Host NOT IN ('localhost','127.0.0.1','::1');
DELETE FROM mysql.global_priv WHERE User='';
FLUSH PRIVILEGES;
SQL
    write_cnf "$TP_DB_PASS"
  fi
  station_account
}

# A database name as a GRANT names that one database: quoted, and its "_" and "%"
# not taken as wildcards matching others.
grant_name() {
  local n=${1//\`/\`\`}
  n=${n//_/\\_}
  printf '%s' "${n//%/\\%}"
}

# The account other stations sign in with: never root, every right on the shop's
# database, on the accounting database what journal posting does there (read the
# accounts, write and take back journals, number them by its procedure), nothing
# elsewhere; from any address the server listens to.
station_account() {
  [ -n "${TP_DB_STATION_USER:-}" ] || return 0
  local user pw db akdb grant_ak=""
  user=$(sql_text "$TP_DB_STATION_USER")
  pw=$(sql_text "${TP_DB_STATION_PASS:?TP_DB_STATION_PASS not set}")
  db=$(grant_name "${TP_DB_STATION_DB:?TP_DB_STATION_DB not set}")
  if [ -n "${TP_DB_STATION_AKDB:-}" ]; then
    akdb=$(grant_name "$TP_DB_STATION_AKDB")
    grant_ak="GRANT SELECT, INSERT, UPDATE, DELETE, EXECUTE ON \`$akdb\`.* TO $user@'%';"
  fi
  mariadb --defaults-file="$CNF" <<SQL
CREATE USER IF NOT EXISTS $user@'%' IDENTIFIED BY $pw;
ALTER USER $user@'%' IDENTIFIED BY $pw;
GRANT ALL PRIVILEGES ON \`$db\`.* TO $user@'%';
$grant_ak
SQL
}

stop_server() {
  [ -f "$DIR/mysqld.bgpid" ] || return 0
  local pid
  pid=$(cat "$DIR/mysqld.bgpid")
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null || true
  rm -f "$DIR/mysqld.bgpid"
}

# A user of the shared server is a process, recorded with its start time so that a
# number the system gives to another process later does not keep the server up.
start_time() {
  local stat="" i
  # A process in the middle of starting a program may refuse the read for a moment.
  for i in 1 2 3 4 5 6 7 8 9 10; do
    stat=$(cat "/proc/$1/stat" 2>/dev/null) && break
    kill -0 "$1" 2>/dev/null || return 1
    sleep 0.05
  done
  [ -n "$stat" ] || return 1
  stat=${stat##*) }
  set -- $stat
  echo "${20}"
}

prune_users() {
  local f pid
  for f in "$DIR/users"/*; do
    [ -e "$f" ] || continue
    pid=${f##*/}
    [ "$(start_time "$pid" || true)" = "$(cat "$f")" ] || rm -f "$f"
  done
}

lock() {
  mkdir -p "$DIR/users"
  exec 9>>"$DIR/server.lock"
  flock 9
}

case "${1:-}" in
start) start_server ;;
stop) stop_server ;;
status) alive ;;
attach)
  shift
  lock
  prune_users
  if alive; then
    station_account
  else
    start_server
  fi
  # A process that has ended already (a quick program) uses the server no more.
  for pid in "$@"; do
    if t=$(start_time "$pid"); then echo "$t" >"$DIR/users/$pid"; fi
  done ;;
detach)
  shift
  lock
  for pid in "$@"; do rm -f "$DIR/users/$pid"; done
  prune_users
  if [ -z "$(ls -A "$DIR/users")" ]; then stop_server; fi
  exit 0 ;;
*) echo "usage: $0 start|stop|status|attach PID...|detach PID..." >&2; exit 2 ;;
esac
