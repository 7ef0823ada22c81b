#!/usr/bin/env bash
# Builds Primatoko and starts it. Without a setting.ini beside the program it
# first starts the built-in database server (a private MariaDB on port 9393 with
# its data in ./dbrun, kept between runs) and points setting.ini at it. Copies
# started meanwhile share that server; it stops when the last one ends.
# PRIMATOKO_LISTEN=<address> opens it to the shop's other stations (README.md).
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh
exec scripts/start.sh "$@"
