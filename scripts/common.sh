# Shared by scripts/run and scripts/test: install what the build needs (once), then configure
# and build into build/. Idempotent; runs as root on a fresh Debian 12 machine.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build}

PACKAGES=(
    build-essential cmake ninja-build ccache pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-translations-l10n libgl-dev
    libqt6sql6-sqlite libqt6sql6-psql
    libsodium-dev libxlsxwriter-dev zlib1g-dev libbenchmark-dev libsqlite3-dev libpq-dev
    fonts-noto-cjk fonts-droid-fallback fonts-dejavu-core poppler-utils unzip
    postgresql postgresql-client
)

# Installs those of the named packages that are missing: as root, else through sudo.
install_missing() {
    local p missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$p")
    done
    ((${#missing[@]})) || return 0
    # sudo drops the environment: the setting travels on its command line instead.
    local as_root=(env DEBIAN_FRONTEND=noninteractive)
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || {
            echo "Missing packages (${missing[*]}): run this as root, or install sudo." >&2
            return 1
        }
        as_root=(sudo "${as_root[@]}")
    fi
    echo "Installing: ${missing[*]}"
    "${as_root[@]}" apt-get update -qq
    "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

install_packages() {
    install_missing "${PACKAGES[@]}"
}

# NORLO_WERROR=ON (CI) makes every compiler warning an error.
build() {
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DNORLO_WERROR="${NORLO_WERROR:-OFF}" >/dev/null
    cmake --build "$BUILD_DIR" --parallel "$(nproc)"
}
