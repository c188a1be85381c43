#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need,
# and any further packages given as arguments (scripts/fuzz.sh adds its
# compiler). Idempotent: when everything is present it installs nothing.
set -euo pipefail

packages=(
    cmake ninja-build g++ ccache pkg-config
    qt6-base-dev qt6-multimedia-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools libgl-dev
    espeak-ng sox
    libsoci-dev libboost-dev libboost-date-time-dev libsqlite3-dev sqlite3
    libbenchmark-dev xvfb xauth tzdata desktop-file-utils poppler-utils
    dbus-daemon fonts-dejavu-core fonts-dejavu-extra
    "$@"
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$status" = "installed" ] || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    echo "Missing packages (${missing[*]}) and no root rights to install them." >&2
    exit 1
fi

echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
