#!/usr/bin/env bash
# Prints a TCP port from 20000 up to the ports the system hands out to outgoing
# connections, that nothing on this computer answers on (never an inherited
# setting, which may be a live server). A port of that outgoing range may be the
# local end of some connection at the moment a server binds it, and the bind then
# fails although nothing listens there.
set -euo pipefail
low=20000
high=$(cut -f1 /proc/sys/net/ipv4/ip_local_port_range 2>/dev/null || echo 32768)
high=$((high - 1))
if [ "$high" -gt 39999 ]; then high=39999; fi
if [ "$high" -lt $((low + 1000)) ]; then low=1024; fi
for _ in $(seq 50); do
  p=$((low + RANDOM % (high - low + 1)))
  if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then
    echo "$p"
    exit 0
  fi
done
echo "no free port found" >&2
exit 1
