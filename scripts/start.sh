#!/usr/bin/env bash
# Starts build/primatoko. The built-in database server is a private MariaDB on
# 127.0.0.1:9393 with its data in ./dbrun; its root password is generated once
# and kept in build/primatoko.conf (mode 0600), where the program reads it.
set -euo pipefail
cd "$(dirname "$0")/.."
APP=build/primatoko
INI=build/setting.ini
CONF=build/primatoko.conf
export TP_DB_DIR=$PWD/dbrun TP_DB_PORT=9393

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
    umask 077
    pass=$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 20)
    printf '[builtinserver]\nuser=root\nport=9393\npassword=%s\n' "$pass" >"$CONF"
    chmod 600 "$CONF"
  fi
  export TP_DB_PASS=$(sed -n 's/^password=//p' "$CONF")
  if ! mariadb-admin --no-defaults --socket="$TP_DB_DIR/mysqld.sock" ping >/dev/null 2>&1; then
    scripts/dbserver.sh start
    trap 'scripts/dbserver.sh stop' EXIT
  fi
  if [ ! -f "$INI" ]; then
    # The password is stored scrambled (each byte complemented), as the program expects.
    umask 077
    scrambled=$(TP_PW="$TP_DB_PASS" perl -e 'print join("", map { chr(~ord($_) & 0xFF) } split //, $ENV{TP_PW})')
    printf '[database]\r\nserver=127.0.0.1\r\nusername=root\r\npassword=%s\r\ndatabasename=kv_toko_bakulass\r\nport=9393\r\n' \
      "$scrambled" >"$INI"
    chmod 600 "$INI"
  fi
  # The program reads the password from $CONF; it need not sit in its environment.
  unset TP_DB_PASS
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found; starting under a virtual X server (xvfb-run)." >&2
  xvfb-run -a -s "-screen 0 1280x800x24" "$APP" "$@"
else
  "$APP" "$@"
fi
