#!/usr/bin/env bash
# Builds Primatoko and runs every test against a private, throw-away MariaDB server.
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$PWD
scripts/deps.sh
scripts/build.sh

export TP_DB_DIR=$(mktemp -d /tmp/primatoko-testdb.XXXXXX)
TP_DB_PORT=$(scripts/freeport.sh)
export TP_DB_PORT
# od reads exactly what it needs: no pipe is cut short under pipefail.
export TP_DB_PASS=$(od -An -tx1 -N12 /dev/urandom | tr -d ' \n')
export TP_DB_HOST=127.0.0.1 TP_DB_USER=root
cleanup() { "$ROOT/scripts/dbserver.sh" stop || true; rm -rf "$TP_DB_DIR"; }
trap cleanup EXIT
scripts/dbserver.sh start

cd build
ctest --output-on-failure --timeout 1500 -j "${TEST_JOBS:-$(nproc)}" "$@"
