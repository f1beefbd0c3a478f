#!/usr/bin/env bash
# make-test-certs.sh <out dir> <dns name>...
#
# Writes a throw-away test PKI for the TLS tests:
#   ca.pem          the test CA that the tests trust
#   other-ca.pem    a second CA that did not sign the server certificate
#   server.pem      server certificate for 127.0.0.1, localhost and the names
#   server.key      its key
# Keys are made at build time and never leave the build tree.
set -euo pipefail
out=$1
shift
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

san="IP:127.0.0.1,DNS:localhost"
for name in "$@"; do san="$san,DNS:$name"; done

ec() { openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out "$1" 2>/dev/null; }
make_ca() {
  ec "$tmp/$1.key"
  openssl req -x509 -new -key "$tmp/$1.key" -subj "/CN=$2" -days 3650 -sha256 \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
    -out "$tmp/$1.pem"
}
make_ca ca "brovin test CA"
make_ca other-ca "brovin other test CA"

ec "$tmp/server.key"
openssl req -new -key "$tmp/server.key" -subj "/CN=brovin test server" -out "$tmp/server.csr"
cat > "$tmp/ext.cnf" <<EXT
basicConstraints=critical,CA:FALSE
keyUsage=critical,digitalSignature,keyEncipherment
extendedKeyUsage=serverAuth
subjectAltName=$san
EXT
openssl x509 -req -in "$tmp/server.csr" -CA "$tmp/ca.pem" -CAkey "$tmp/ca.key" -CAcreateserial \
  -days 3650 -sha256 -extfile "$tmp/ext.cnf" -out "$tmp/server.pem" 2>/dev/null

cp "$tmp/ca.pem" "$tmp/other-ca.pem" "$tmp/server.pem" "$tmp/server.key" "$out/"
