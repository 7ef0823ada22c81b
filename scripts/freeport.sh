#!/usr/bin/env bash
# Prints a TCP port between 20000 and 39999 that nothing on this computer answers on
# (never an inherited setting, which may be a live server).
set -euo pipefail
for _ in $(seq 50); do
  p=$((20000 + RANDOM % 20000))
  if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then
    echo "$p"
    exit 0
  fi
done
echo "no free port found" >&2
exit 1
