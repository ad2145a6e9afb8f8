#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need,
# only those missing (through sudo when not run as root).
set -euo pipefail

PACKAGES=(
    cmake g++ make pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins qt6-translations-l10n
    libwmf-dev libemf2svg-dev librsvg2-dev libfontconfig-dev libcups2-dev libxcb1-dev fonts-wine
    libwmf-0.2-7 libwmflite-0.2-7 libemf2svg1 librsvg2-2 libwmf-bin
    libseccomp-dev libseccomp2
    xvfb xdotool x11-utils openbox icewm wmctrl imagemagick
    cups cups-client printer-driver-cups-pdf poppler-utils time python3
)

missing=()
for pkg in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$pkg")
    fi
done

if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y --no-install-recommends "${missing[@]}"
fi
