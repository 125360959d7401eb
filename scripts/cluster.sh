#!/usr/bin/env bash
# ./play --server --cluster [SERVER OPTIONS]: three NATS nodes in one JetStream cluster and three
# lomirka-server over them, all on 127.0.0.1: the nodes take clients on 4222-4224 and talk to each
# other on 6222-6224, the servers listen on 8787-8789. Their data stays in build/cluster/, so the
# tables outlive a restart of all of it. Ctrl-C stops everything.
set -euo pipefail
server="$1"
shift
data="$(cd "$(dirname "$0")/.." && pwd)/build/cluster"
mkdir -p "$data"
pids=()
stop() {
  trap - EXIT INT TERM
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  echo "cluster stopped" >&2
}
trap stop EXIT
trap 'exit 130' INT TERM

nats_url() { echo "nats://127.0.0.1:$((4221 + $1))"; }
# Every node, node $1 first: each server leans on its own node and falls back to the others.
nats_urls() {
  local list; list="$(nats_url "$1")"
  for j in 1 2 3; do [ "$j" != "$1" ] && list="$list,$(nats_url "$j")"; done
  echo "$list"
}

for i in 1 2 3; do
  routes=""
  for j in 1 2 3; do [ "$j" != "$i" ] && routes="${routes:+$routes,}nats://127.0.0.1:$((6221 + j))"; done
  nats-server -a 127.0.0.1 -p "$((4221 + i))" -js -sd "$data/n$i" --server_name "n$i" --cluster_name lomirka \
    --cluster "nats://127.0.0.1:$((6221 + i))" --routes "$routes" -l "$data/n$i.log" &
  pids+=($!)
done
echo "NATS nodes: $(nats_urls 1) (logs in $data)"
for i in 1 2 3; do
  "$server" --port "$((8786 + i))" --nats "$(nats_urls "$i")" --name "s$i" "$@" &
  pids+=($!)
done
echo "servers: ws://127.0.0.1:8787,ws://127.0.0.1:8788,ws://127.0.0.1:8789 (one list for the clients)"
wait -n "${pids[@]}" || true
echo "a process of the cluster ended; stopping the rest" >&2
