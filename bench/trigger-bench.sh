#!/usr/bin/env bash
# Start-up and call cost of `brovin trigger` against a local TLS server, next
# to the fastest client this runtime allows.
#
#   bash bench/trigger-bench.sh [build dir] [pairs]
#
# Builds the loopback build of brovin, the minimal client (the same call with
# the same TLS set-up, only the deploy schema, linked fully static) and the
# test server. Then, in a private network namespace when one can be made (the
# loopback ports are fixed per build and the machine's other builds use
# them too):
#   - `brovin trigger -e 1 -t v1` and the minimal client, same server, same
#     host name, same CA file, run in alternating pairs (default 30), once
#     with the test CA alone and once with the system bundle plus the test CA;
#   - `brovin --help` paired with the minimal client started without its
#     argument (it exits at once with status 2: the runtime's start-up alone),
#     with /bin/true as the floor of starting a process.
# Each pair runs both programs once for wall time and once under
# /usr/bin/time for peak RSS, the order alternating from pair to pair.
# Reports medians and the ratio brovin / minimal client, and the machine's
# load: figures from a busy machine are larger and the ratios closer to 1.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
pairs=${2:-30}

if [ -z "${BROVIN_BENCH_INSIDE:-}" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBROVIN_BUILD_BENCH=ON \
    -DBROVIN_BUILD_TESTS=ON >/dev/null
  cmake --build "$build" --target brovin_loopback brovin_minimal_client brovin_test_server \
    brovin_test_certs >/dev/null
  # Root makes the namespace directly, anyone else through a user namespace.
  for flags in -n -rn; do
    if unshare "$flags" true 2>/dev/null; then
      BROVIN_BENCH_INSIDE=1 exec unshare "$flags" -- bash "$0" "$build" "$pairs"
    fi
  done
  echo "note: no private network namespace here; running on the machine's loopback"
  export BROVIN_BENCH_INSIDE=shared
fi
if [ "$BROVIN_BENCH_INSIDE" = 1 ]; then
  PATH=$PATH:/usr/sbin:/sbin ip link set lo up 2>/dev/null || { echo "cannot bring up lo in the namespace" >&2; exit 1; }
fi

port=$(sed -n 's/^BROVIN_LOOPBACK_PORT:STRING=//p' "$build/CMakeCache.txt")
tls=$build/tests/tls
brovin=$build/server/brovin/brovin_loopback
client=$build/bench/brovin_minimal_client
unset GRPC_VERBOSITY GRPC_TRACE

work=$(mktemp -d)
system_bundle=/etc/ssl/certs/ca-certificates.crt
[ -r "$system_bundle" ] || { echo "no system CA bundle at $system_bundle" >&2; exit 1; }
cat "$system_bundle" "$tls/ca.pem" >"$work/bundle.pem"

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

# run <file> <expected status> <command...>: appends "<wall us> <peak RSS KiB>"
# of one timed run and one run under /usr/bin/time.
run() {
  local out=$1 expected=$2 start end status=0
  shift 2
  start=$EPOCHREALTIME
  "$@" >/dev/null 2>"$work/err" || status=$?
  end=$EPOCHREALTIME
  if [ "$status" != "$expected" ]; then
    echo "$* exited with $status, not $expected:" >&2
    cat "$work/err" >&2
    exit 1
  fi
  /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null 2>&1 || true
  echo "$(( ${end/./} - ${start/./} )) $(tail -n 1 "$work/rss")" >>"$out"
}
median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
column() { awk -v c="$2" '{print $c}' "$1" | median; }

# pair <title> <brovin status> <client status> -- <brovin command...> -- <client command...>
pair() {
  local title=$1 b_status=$2 c_status=$3 b=() c=() i
  shift 4
  while [ "$1" != -- ]; do b+=("$1"); shift; done
  shift
  c=("$@")
  : >"$work/b"
  : >"$work/c"
  for _ in 1 2 3; do run /dev/null "$b_status" "${b[@]}"; run /dev/null "$c_status" "${c[@]}"; done
  for i in $(seq "$pairs"); do
    if (( i % 2 )); then
      run "$work/b" "$b_status" "${b[@]}"; run "$work/c" "$c_status" "${c[@]}"
    else
      run "$work/c" "$c_status" "${c[@]}"; run "$work/b" "$b_status" "${b[@]}"
    fi
  done
  awk -v t="$title" -v n="$pairs" -v bw="$(column "$work/b" 1)" -v br="$(column "$work/b" 2)" \
    -v cw="$(column "$work/c" 1)" -v cr="$(column "$work/c" 2)" 'BEGIN {
    printf "%s, %d pairs\n", t, n
    printf "  %-40s %9.2f ms %9d KiB\n", "brovin", bw / 1000, br
    printf "  %-40s %9.2f ms %9d KiB\n", "minimal static client", cw / 1000, cr
    printf "  %-40s %9.3f    %9.3f\n", "ratio brovin / minimal", bw / cw, br / cr
  }'
}

certificates() { grep -c 'BEGIN CERTIFICATE' "$1"; }
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
echo "medians of wall time and peak RSS; $(nproc) CPUs, load average $load_before"
if [ "$BROVIN_BENCH_INSIDE" = 1 ]; then echo "in a private network namespace"; fi
echo

for ca in "$tls/ca.pem" "$work/bundle.pem"; do
  export BROVIN_TEST_CA_BUNDLE=$ca
  pair "trigger, CA file of $(certificates "$ca") certificate(s)" 0 0 \
    -- "$brovin" trigger -e 1 -t v1 -- "$client" "$ca"
done
unset BROVIN_TEST_CA_BUNDLE
pair "start-up: brovin --help, the minimal client exiting at once" 0 2 \
  -- "$brovin" --help -- "$client"
: >"$work/true"
for _ in $(seq "$pairs"); do run "$work/true" 0 /bin/true; done
printf "  %-40s %9.2f ms %9d KiB\n" "/bin/true" \
  "$(column "$work/true" 1 | awk '{print $1 / 1000}')" "$(column "$work/true" 2)"
echo
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
