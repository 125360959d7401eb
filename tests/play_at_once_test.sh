#!/usr/bin/env bash
# Six copies of ./play started at once, just after the package check has gone stale (as after any
# apt install): every one of them starts.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$root/.cache"
touch -d 2000-01-01 "$root/.cache/installed-packages"
pids=()
for i in 1 2 3 4 5 6; do
  home="$work/$i"
  mkdir -p "$home"
  XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state" \
    XDG_CACHE_HOME="$home/cache" timeout 900 "$root/play" --headless --until 0 >"$home/out" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "copy $((i + 1)) of ./play did not start:"
    cat "$work/$((i + 1))/out"
    failed=1
  fi
done
[ $failed -eq 0 ] && echo "six copies of ./play started at once"
exit $failed
