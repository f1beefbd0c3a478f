#!/usr/bin/env bash
# Start-up and call cost of `brovin trigger` against a local TLS server.
#
#   bash bench/trigger-bench.sh [build dir] [paired runs]
#
# Builds the loopback build of brovin, a minimal statically linked client that
# makes the same call with the same TLS set-up, and the test server; then
#   - runs both clients alternately (paired runs, default 30) and reports the
#     median wall time of each and the ratio of the medians;
#   - reports the median peak RSS of each (/usr/bin/time);
#   - times `brovin --help` alone with hyperfine, next to the minimal client
#     started without arguments (it exits at once: the runtime's start-up
#     alone) and /bin/true (the machine's floor for starting a process).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
runs=${2:-30}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBROVIN_BUILD_BENCH=ON \
  -DBROVIN_BUILD_TESTS=ON >/dev/null
cmake --build "$build" --target brovin brovin_loopback brovin_minimal_client brovin_test_server \
  brovin_test_certs >/dev/null

port=$(sed -n 's/^BROVIN_LOOPBACK_PORT:STRING=//p' "$build/CMakeCache.txt")
tls=$build/tests/tls
brovin=$build/server/brovin/brovin_loopback
client=$build/bench/brovin_minimal_client
export BROVIN_TEST_CA_BUNDLE=$tls/ca.pem
unset GRPC_VERBOSITY GRPC_TRACE

work=$(mktemp -d)
mkfifo "$work/stdin"
"$build/tests/brovin_test_server" "$tls/server.pem" "$tls/server.key" \
  "127.0.0.1:$port" "127.0.0.1:$((port + 1))" "127.0.0.1:$((port + 2))" \
  <"$work/stdin" >"$work/server.log" 2>&1 &
server=$!
exec 3>"$work/stdin"
cleanup() { exec 3>&-; wait "$server" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
for _ in $(seq 100); do grep -q ready "$work/server.log" && break; sleep 0.05; done
grep -q ready "$work/server.log" || { cat "$work/server.log"; exit 1; }

brovin_cmd=("$brovin" trigger -e 1 -t v1)
client_cmd=("$client" "$tls/ca.pem")
"${brovin_cmd[@]}" && "${client_cmd[@]}" || { echo "a client failed" >&2; exit 1; }

source bench/timing.sh

# Warm-up, then paired runs in alternating order.
for _ in 1 2 3; do wall "${brovin_cmd[@]}" >/dev/null; wall "${client_cmd[@]}" >/dev/null; done
: >"$work/brovin.us"
: >"$work/client.us"
for i in $(seq "$runs"); do
  if (( i % 2 )); then
    wall "${brovin_cmd[@]}" >>"$work/brovin.us"; wall "${client_cmd[@]}" >>"$work/client.us"
  else
    wall "${client_cmd[@]}" >>"$work/client.us"; wall "${brovin_cmd[@]}" >>"$work/brovin.us"
  fi
done
b=$(median <"$work/brovin.us")
c=$(median <"$work/client.us")

rss() { for _ in $(seq 9); do /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; done | median; }
b_rss=$(rss "${brovin_cmd[@]}")
c_rss=$(rss "${client_cmd[@]}")

awk -v b="$b" -v c="$c" -v br="$b_rss" -v cr="$c_rss" -v n="$runs" 'BEGIN {
  printf "paired runs:                %d\n", n
  printf "brovin trigger   median     %7.2f ms   peak RSS %6d KiB\n", b / 1000, br
  printf "minimal client   median     %7.2f ms   peak RSS %6d KiB\n", c / 1000, cr
  printf "ratio brovin / minimal      time %.3f   RSS %.3f\n", b / c, br / cr
}'

echo
echo "start-up (hyperfine medians): brovin --help, the minimal client doing nothing, /bin/true"
hyperfine -N -i --warmup 5 --runs "$((runs > 50 ? runs : 50))" --export-csv "$work/help.csv" \
  "$build/server/brovin/brovin --help" "$client" /bin/true >/dev/null 2>&1
awk -F, 'NR > 1 {printf "  %-50s median %6.2f ms  (mean %6.2f, min %6.2f)\n", $1, $4 * 1000, $2 * 1000, $7 * 1000}' \
  "$work/help.csv"
