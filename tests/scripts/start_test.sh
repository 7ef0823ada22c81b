#!/usr/bin/env bash
# ./run.sh's start script and the built-in server it shares between copies of the
# program, run on a copy of the scripts with a stand-in program and a free port.
# Everything listens and connects on this computer only.
set -euo pipefail
SRC=$(cd "$(dirname "$0")/../.." && pwd)
T=$(mktemp -d /tmp/primatoko-starttest.XXXXXX)
mkdir -p "$T/scripts" "$T/build"
cp "$SRC/scripts/start.sh" "$SRC/scripts/dbserver.sh" "$T/scripts/"
mkdir -p "$T/src/finance/sql"
cp "$SRC/src/finance/sql/DatabaseAkuntansi.sql" "$T/src/finance/sql/"
# The stand-in program records its process id, runs until told to quit and notes
# how it ended.
cat >"$T/build/primatoko" <<'PROG'
#!/usr/bin/env bash
echo $$ >"$FAKE_DIR/pid.$FAKE_NAME"
for s in TERM INT HUP; do trap "echo $s >>$FAKE_DIR/sig.$FAKE_NAME; exit 1" $s; done
trap 'echo "exit $?" >>$FAKE_DIR/sig.$FAKE_NAME' EXIT
while [ ! -e "$FAKE_DIR/quit.$FAKE_NAME" ]; do sleep 0.1; done
PROG
chmod +x "$T/build/primatoko"

port=$("$SRC/scripts/freeport.sh")
export TP_RUN_PORT=$port QT_QPA_PLATFORM=offscreen FAKE_DIR=$T
unset DISPLAY WAYLAND_DISPLAY PRIMATOKO_LISTEN TP_DB_BIND TP_DB_STATION_USER

pass() { sed -n '/^\[builtinserver\]/,/^\[/s/^password=//p' "$T/build/primatoko.conf"; }
server() { TP_DB_DIR=$T/dbrun TP_DB_PORT=$port TP_DB_PASS=$(pass) "$T/scripts/dbserver.sh" "$@"; }
cleanup() {
  touch "$T"/quit.{a,b,c,d,e,f,g} 2>/dev/null || true
  sleep 0.3
  server stop 2>/dev/null || true
  rm -rf "$T"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  tail -n 15 "$T"/log.* "$T"/sig.* >&2 || true
  exit 1
}
wait_for() {
  for _ in $(seq 1800); do
    if eval "$1"; then return 0; fi
    sleep 0.1
  done
  fail "$2"
}
up() { server status; }
sql() { mariadb --defaults-file="$T/dbrun/client.cnf" -N -e "$1" || fail "statement failed: $1"; }
start_copy() { FAKE_NAME=$1 bash "$T/scripts/start.sh" 2>"$T/log.$1" & }
program_of() { cat "$T/pid.$1"; }

echo "a free port lies below the ports outgoing connections take"
outgoing=$(cut -f1 /proc/sys/net/ipv4/ip_local_port_range)
for _ in $(seq 40); do
  p=$("$SRC/scripts/freeport.sh")
  [ "$p" -lt "$outgoing" ] || fail "port $p lies in the outgoing range from $outgoing"
done

echo "two copies share the server; it stops when the last one ends"
start_copy a; a=$!
wait_for "[ -s $T/pid.a ]" "the first copy did not start its program"
up || fail "no server under the first copy"
start_copy b; b=$!
wait_for "[ -s $T/pid.b ]" "the second copy did not start its program"
[ "$(sql "SELECT COUNT(*) FROM data_akuntansi_tokoprima.ak_coa WHERE kode = '1111'")" = 1 ] ||
  fail "no accounting stand-in on the built-in server"
grep -q '^databasename=data_akuntansi_tokoprima' "$T/build/setting.ini" ||
  fail "setting.ini does not name the accounting stand-in"
[ "$(grep -c '^\[databaseakuntansi\]' "$T/build/setting.ini")" = 1 ] || fail "the accounting section is not there once"
# The accounting section signs in as the store's does, the scrambled password
# byte for byte, and nothing was said about it.
ini_key() { LC_ALL=C sed -n "/^\[$1\]/,/^\[/s/^$2=//p" "$T/build/setting.ini" | LC_ALL=C tr -d '\r'; }
for key in server username password port; do
  [ -n "$(ini_key database "$key")" ] || fail "setting.ini has no $key"
  [ "$(ini_key databaseakuntansi "$key" | od -An -tx1)" = "$(ini_key database "$key" | od -An -tx1)" ] ||
    fail "the accounting section's $key differs from the store's"
done
if grep -q "binary file matches" "$T"/log.a "$T"/log.b; then fail "the start script printed grep's binary-file note"; fi
touch "$T/quit.a"; wait "$a" || fail "the first copy failed"
up || fail "the first copy stopped the server under the second"
kill -0 "$(program_of b)" || fail "the second program ended"
touch "$T/quit.b"; wait "$b" || fail "the second copy failed"
! up || fail "the server runs on after the last copy ended"
[ ! -f "$T/dbrun/mysqld.bgpid" ] || fail "the server was not stopped"

echo "ending the start script ends its program, then the server"
start_copy c; c=$!
wait_for "[ -s $T/pid.c ]" "the copy did not start its program"
kill -TERM "$c"; wait "$c" || true
! kill -0 "$(program_of c)" 2>/dev/null || fail "the program runs on without its start script"
! up || fail "the server runs on after its last program ended"

echo "a start script killed outright leaves the server up while its program runs"
start_copy d; d=$!
wait_for "[ -s $T/pid.d ]" "the copy did not start its program"
kill -KILL "$d"; wait "$d" 2>/dev/null || true
kill -0 "$(program_of d)" || fail "the program ended with its start script"
start_copy e; e=$!
wait_for "[ -s $T/pid.e ]" "the copy did not start its program"
touch "$T/quit.e"; wait "$e" || fail "the copy failed"
up || fail "another copy's end stopped the server under the orphaned program"
touch "$T/quit.d"
wait_for "! kill -0 $(program_of d) 2>/dev/null" "the orphaned program did not end"
start_copy f; f=$!
wait_for "[ -s $T/pid.f ]" "the copy did not start its program"
touch "$T/quit.f"; wait "$f" || fail "the copy failed"
! up || fail "the last copy left the server running"

echo "the server's checks sign in with the kept password"
if grep -q "Access denied" "$T/dbrun/mysqld.err"; then
  grep "Access denied" "$T/dbrun/mysqld.err" >&2
  fail "the server logged refused sign-ins"
fi
[ "$(stat -c %a "$T/dbrun/client.cnf")" = 600 ] || fail "the option file is readable by others"
if grep -rq -- "$(pass)" "$T/dbrun/install.log" 2>/dev/null; then fail "the password was logged"; fi

echo "by default only this computer can connect, and there is no station account"
start_copy g; g=$!
wait_for "[ -s $T/pid.g ]" "the copy did not start its program"
[ "$(sql 'SELECT @@bind_address')" = 127.0.0.1 ] || fail "the server listens beyond this computer"
[ "$(sql "SELECT COUNT(*) FROM mysql.global_priv WHERE User = 'primatoko'")" = 0 ] || fail "a station account exists"
touch "$T/quit.g"; wait "$g" || fail "the copy failed"
rm -f "$T"/pid.* "$T"/quit.*

echo "PRIMATOKO_LISTEN opens the server to the stations with an account of their own"
PRIMATOKO_LISTEN=0.0.0.0 start_copy g; g=$!
wait_for "[ -s $T/pid.g ]" "the copy did not start its program"
[ "$(sql "SELECT @@bind_address")" = 0.0.0.0 ] || fail "the listen address was not applied"
spass=$(sed -n '/^\[stations\]/,/^\[/s/^password=//p' "$T/build/primatoko.conf")
[ "${#spass}" -ge 16 ] || fail "no generated station password kept"
server_env=$(tr '\0' '\n' <"/proc/$(cat "$T/dbrun/mysqld.pid")/environ")
if grep -qF -e "$(pass)" -e "$spass" <<<"$server_env"; then fail "a password stands in the server's environment"; fi
[ "$(stat -c %a "$T/build/primatoko.conf")" = 600 ] || fail "the kept passwords are readable by others"
sql 'CREATE DATABASE kv_toko_bakulass; CREATE DATABASE lain_db'
station_cnf=$T/station.cnf
(umask 077; printf '[client]\nuser=primatoko\npassword="%s"\n' "$spass" >"$station_cnf")
station() { mariadb --defaults-file="$station_cnf" --protocol=TCP -h "${station_host:-127.0.0.1}" -P "$port" -N -e "$1" 2>&1; }
station 'CREATE TABLE kv_toko_bakulass.t (id INT); INSERT INTO kv_toko_bakulass.t VALUES (1)' ||
  fail "the station account cannot work in the shop's database"
out=$(station 'SELECT COUNT(*) FROM lain_db.x') && fail "the station account reaches another database"
echo "$out" | grep -q "denied" || fail "unexpected: $out"
# On the accounting database it posts journals: reads the accounts, numbers by the
# procedure, writes and takes back a journal; it changes nothing of its tables.
out=$(station "USE data_akuntansi_tokoprima; SELECT COUNT(*) FROM ak_coa WHERE kode = '1111';
  CALL sp_kode('Jurnal Umum', @n);
  INSERT INTO ak_jurnal (nojurnal, notrans) VALUES (@n, 'T1');
  INSERT INTO ak_jurnal_detail (nojurnal, kodeakun, jumlah_debit) VALUES (@n, '1111', 5);
  UPDATE ak_jurnal SET nobukti = 'B1' WHERE nojurnal = @n;
  DELETE FROM ak_jurnal_detail WHERE nojurnal = @n; DELETE FROM ak_jurnal WHERE nojurnal = @n;
  SELECT @n IS NOT NULL") || fail "the station account cannot post journals: $out"
[ "$out" = "$(printf '1\n1')" ] || fail "unexpected: $out"
out=$(station 'DROP TABLE data_akuntansi_tokoprima.ak_coa') && fail "the station account drops accounting tables"
# A name its underscores would match as wildcards is another database all the same.
sql 'CREATE DATABASE data9akuntansi_tokoprima; CREATE TABLE data9akuntansi_tokoprima.x (id INT);
  CREATE DATABASE kv9toko_bakulass; CREATE TABLE kv9toko_bakulass.x (id INT)'
for db in data9akuntansi_tokoprima kv9toko_bakulass; do
  out=$(station "SELECT COUNT(*) FROM $db.x") && fail "the station account reaches $db"
done
out=$(station 'SELECT COUNT(*) FROM mysql.global_priv') && fail "the station account reads the server's accounts"
[ "$(sql "SELECT COUNT(*) FROM mysql.global_priv WHERE User = 'root' AND Host NOT IN ('localhost','127.0.0.1','::1')")" = 0 ] ||
  fail "root can sign in from elsewhere"
touch "$T/quit.g"; wait "$g" || fail "the copy failed"
rm -f "$T"/pid.* "$T"/quit.*

echo "one listen address: the stations reach it, and this computer's program still reaches 127.0.0.1"
PRIMATOKO_LISTEN=127.0.0.2 start_copy g; g=$!
wait_for "[ -s $T/pid.g ]" "the copy did not start its program"
[ "$(sql 'SELECT @@bind_address')" = 127.0.0.1,127.0.0.2 ] || fail "listens on $(sql 'SELECT @@bind_address')"
# As the program signs in: setting.ini's server, port, user and (unscrambled) password.
server_cnf=$T/server.cnf
prog_pass=$(TP_PW=$(ini_key database password) LC_ALL=C perl -e 'print join("", map { chr(~ord($_) & 0xFF) } split //, $ENV{TP_PW})')
(umask 077; printf '[client]\nuser=%s\npassword="%s"\n' "$(ini_key database username)" "$prog_pass" >"$server_cnf")
[ "$(ini_key database server)" = 127.0.0.1 ] || fail "the program's setting names $(ini_key database server)"
out=$(mariadb --defaults-file="$server_cnf" --protocol=TCP -h "$(ini_key database server)" \
  -P "$(ini_key database port)" -N -e 'SELECT 1' 2>&1) || fail "this computer's program is locked out: $out"
station_host=127.0.0.2 station 'SELECT COUNT(*) FROM kv_toko_bakulass.t' >/dev/null ||
  fail "a station cannot reach the listen address"
touch "$T/quit.g"; wait "$g" || fail "the copy failed"
grep -q "Access denied" "$T/dbrun/mysqld.err" && fail "the server logged refused sign-ins"
echo "ok"
