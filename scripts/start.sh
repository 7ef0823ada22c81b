#!/usr/bin/env bash
# Starts build/primatoko. The built-in database server is a private MariaDB on
# port 9393 with its data in ./dbrun; its root password is generated once and kept
# in build/primatoko.conf (mode 0600), where the program reads it.
#
# Several copies may run at once: they share the one built-in server, which stops
# when the last of them ends. Ending this script (Ctrl+C, kill) ends its program
# first; should this script be killed outright, the server stays up while its
# program runs.
#
# PRIMATOKO_LISTEN=<address> lets the other stations of the shop connect: the
# server listens on that address (0.0.0.0: every network of this computer) besides
# 127.0.0.1, where this computer's own program keeps reaching it, and the account
# "primatoko" (never root) gets a generated password, kept in build/primatoko.conf,
# section [stations], with every right on the shop's database named in
# build/setting.ini, what journal posting needs on the accounting database named
# there, and nothing else.
#
# The built-in server also holds data_akuntansi_tokoprima, a stand-in for the
# accounting application's database (section "databaseakuntansi" of setting.ini).
set -euo pipefail
cd "$(dirname "$0")/.."
APP=build/primatoko
INI=build/setting.ini
CONF=build/primatoko.conf
AKDB=data_akuntansi_tokoprima
AKSQL=src/finance/sql/DatabaseAkuntansi.sql
# (The tests of this script run it on another port.)
export TP_DB_DIR=$PWD/dbrun TP_DB_PORT=${TP_RUN_PORT:-9393}

new_password() {
  head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 20
}

# A key of one section of $CONF.
conf_value() {
  sed -n "/^\[$1\]/,/^\[/s/^$2=//p" "$CONF" | head -n 1
}

# The lines of one section of $INI, without the line ends' carriage returns.
ini_section() {
  LC_ALL=C sed -n "/^\[$1\]/,/^\[/p" "$INI" | LC_ALL=C tr -d '\r'
}

own_server=0
if [ ! -f "$INI" ] || [ -d dbrun/data ]; then own_server=1; fi

if [ "$own_server" = 1 ]; then
  if [ ! -f "$CONF" ]; then
    if [ -d dbrun/data/mysql ]; then
      # A new password would not open the server already set up in ./dbrun.
      echo "$CONF is missing, but ./dbrun holds a database server set up with the password it kept." >&2
      echo "Put the file back, or move ./dbrun away to set up a new, empty server." >&2
      exit 1
    fi
    mkdir -p build
    (
      umask 077
      printf '[builtinserver]\nuser=root\nport=9393\npassword=%s\n' "$(new_password)" >"$CONF"
    )
    chmod 600 "$CONF"
  fi
  TP_DB_PASS=$(conf_value builtinserver password)
  export TP_DB_PASS
  if [ ! -f "$INI" ]; then
    # The password is stored scrambled (each byte complemented), as the program expects.
    scrambled=$(TP_PW="$TP_DB_PASS" perl -e 'print join("", map { chr(~ord($_) & 0xFF) } split //, $ENV{TP_PW})')
    (
      umask 077
      printf '[database]\r\nserver=127.0.0.1\r\nusername=root\r\npassword=%s\r\ndatabasename=kv_toko_bakulass\r\nport=%s\r\n' \
        "$scrambled" "$TP_DB_PORT" >"$INI"
    )
    chmod 600 "$INI"
  fi
  # Editions 2 and 3 post journals into the accounting application's database: on
  # the built-in server that is a stand-in, named in setting.ini beside the store
  # database with the same server and account (the scrambled password is taken as
  # the bytes it is).
  if [ -f "$AKSQL" ] && ! grep -q '^\[databaseakuntansi\]' "$INI"; then
    (
      umask 077
      printf '[databaseakuntansi]\r\n'
      ini_section database | grep -a -E '^(server|username|password|port)=' |
        while IFS= read -r line; do printf '%s\r\n' "$line"; done
      printf 'databasename=%s\r\n' "$AKDB"
    ) >>"$INI"
  fi
  if [ -n "${PRIMATOKO_LISTEN:-}" ]; then
    export TP_DB_BIND=$PRIMATOKO_LISTEN
    if [ -z "$(conf_value stations password)" ]; then
      printf '[stations]\nuser=primatoko\npassword=%s\n' "$(new_password)" >>"$CONF"
    fi
    TP_DB_STATION_USER=$(conf_value stations user)
    TP_DB_STATION_PASS=$(conf_value stations password)
    TP_DB_STATION_DB=$(ini_section database | sed -n 's/^databasename=//p' | head -n 1)
    TP_DB_STATION_AKDB=$(ini_section databaseakuntansi | sed -n 's/^databasename=//p' | head -n 1)
    export TP_DB_STATION_USER TP_DB_STATION_PASS TP_DB_STATION_DB TP_DB_STATION_AKDB
    # What the other stations type as "Nama Server" (the message after "Buat
    # Database" names it): the listen address, or for every network this
    # computer's first address; a bare host name is seldom known to the others.
    if [ -z "${COMPUTERNAME:-}" ]; then
      case "$PRIMATOKO_LISTEN" in
        0.0.0.0 | ::) COMPUTERNAME=$(hostname -I 2>/dev/null | awk '{print $1}') ;;
        *) COMPUTERNAME=$PRIMATOKO_LISTEN ;;
      esac
      if [ -n "$COMPUTERNAME" ]; then export COMPUTERNAME; fi
    fi
  fi
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found; starting under a virtual X server (xvfb-run)." >&2
  cmd=(xvfb-run -a -s "-screen 0 1280x800x24" "$APP" "$@")
else
  cmd=("$APP" "$@")
fi

if [ "$own_server" = 0 ]; then
  exec "${cmd[@]}"
fi

# This script uses the server until its program runs, then the program itself does.
app=""
ended=0
finish() {
  trap - INT TERM HUP
  if [ -n "$app" ] && [ "$ended" = 0 ]; then
    kill -TERM -- "-$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
  fi
  scripts/dbserver.sh detach $$ $app || true
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
scripts/dbserver.sh attach $$
# The stand-in for the accounting application's database (named in setting.ini
# above), made once from its script on the built-in server; the client reads the
# password from the server's owner-only option file.
if [ -f "$AKSQL" ]; then
  if [ -z "$(mariadb --defaults-file="$TP_DB_DIR/client.cnf" -N -e "SHOW DATABASES LIKE '$AKDB'")" ]; then
    {
      printf 'CREATE DATABASE `%s` CHARACTER SET utf8;\nUSE `%s`;\nDELIMITER $$\n' "$AKDB" "$AKDB"
      cat "$AKSQL"
    } | mariadb --defaults-file="$TP_DB_DIR/client.cnf"
  fi
fi
# Its own process group, so that ending this script ends it with whatever it
# started (the virtual X server among them). It needs no password in its
# environment: it reads $CONF.
env -u TP_DB_PASS -u TP_DB_STATION_PASS setsid "${cmd[@]}" &
app=$!
scripts/dbserver.sh attach "$app"
rc=0
while :; do
  wait "$app" || rc=$?
  kill -0 "$app" 2>/dev/null || break
done
ended=1
exit "$rc"
