#!/usr/bin/env bash
# Installs what brovin needs to build and test on Debian 12.
set -euo pipefail
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config ca-certificates \
  libprotobuf-dev protobuf-compiler libprotoc-dev \
  libgrpc++-dev protobuf-compiler-grpc \
  libcli11-dev libre2-dev nlohmann-json3-dev zlib1g-dev libicu-dev libssl-dev \
  googletest libgtest-dev libgmock-dev libbenchmark-dev \
  mariadb-server libmariadb-dev \
  openssl iproute2 util-linux hyperfine time >/dev/null
