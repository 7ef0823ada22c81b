#!/usr/bin/env bash
# Builds Primatoko and runs every test against a private, throw-away MariaDB server.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh

export TP_DB_DIR=$(mktemp -d /tmp/primatoko-testdb.XXXXXX)
export TP_DB_PORT=${TP_DB_PORT:-$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])' 2>/dev/null || echo 33$((RANDOM % 90 + 10)))}
export TP_DB_PASS=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 20)
export TP_DB_HOST=127.0.0.1 TP_DB_USER=root
cleanup() { scripts/dbserver.sh stop || true; rm -rf "$TP_DB_DIR"; }
trap cleanup EXIT
scripts/dbserver.sh start

cd build
ctest --output-on-failure --timeout 1500 -j "${TEST_JOBS:-$(nproc)}" "$@"
