#!/usr/bin/env bash
# Installs every Debian package the build, the programs and the tests use.
# Run as root on Debian 12. Quick when everything is already present.
set -euo pipefail

PACKAGES=(
  cmake ninja-build ccache pkg-config g++ clang libclang-rt-14-dev lld
  libwxgtk3.2-dev libwxgtk-webview3.2-dev libwebkit2gtk-4.0-dev libgtk-3-dev
  libcairo2-dev libpango1.0-dev
  libfreeimage-dev libgif-dev libpng-dev libtiff-dev
  libboost-regex-dev
  libpugixml-dev libcurl4-openssl-dev libxslt1-dev libxml2-dev libxml2-utils zlib1g-dev
  libsqlite3-dev sqlite3 libsodium-dev libuemf-dev libcpp-httplib-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-liberation2 fonts-dejavu
  poppler-utils librsvg2-bin tzdata
  libx11-dev libxdamage-dev strace shared-mime-info
)

# One query for all of them: asking package by package took a second or two
# on every start of the programs.
declare -A present=()
while read -r name status; do
  [ "$status" = "ii" ] && present[$name]=1
done < <(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${PACKAGES[@]}" 2>/dev/null || true)
missing=()
for p in "${PACKAGES[@]}"; do
  [ -n "${present[$p]:-}" ] || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "install-deps: done"
