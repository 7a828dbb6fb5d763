#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build, the app and the tests need and the
# machine lacks. Safe to run again: it does nothing when everything is there. When another
# install holds the package manager's lock, it waits for it (up to ten minutes) instead of
# failing.
set -euo pipefail

packages=(
    cmake ninja-build ccache g++ pkg-config juce-modules-source
    libasound2-dev libfreetype-dev libfontconfig-dev libcurl4-openssl-dev
    libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev libxrender-dev
    libpng-dev libjpeg-dev zlib1g-dev libflac-dev libvorbis-dev
    libsoxr-dev libgtest-dev libbenchmark-dev libfftw3-dev
    xvfb xauth x11-utils openbox wmctrl
    fonts-noto-cjk-extra python3 python3-fonttools librsvg2-bin
    clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

# Runs apt-get, retrying while another process holds one of its locks.
apt_get() {
    local deadline=$((SECONDS + 600)) log
    log=$(mktemp)
    while true; do
        # The error output goes to the file first and is read only once apt-get has ended: a
        # pipe through tee could still be writing when the lock check reads it.
        if $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=60 "$@" 2>"$log"; then
            cat "$log" >&2
            rm -f "$log"
            return 0
        fi
        cat "$log" >&2
        if ! grep -qi "lock" "$log" || [ $SECONDS -ge $deadline ]; then
            rm -f "$log"
            return 1
        fi
        echo "Waiting for the package manager's lock..."
        sleep 5
    done
}

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    apt_get update -qq
    apt_get install -y -qq --no-install-recommends "${missing[@]}"
fi
