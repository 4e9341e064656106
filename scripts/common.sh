# Shared by scripts/run and scripts/test: install what the build needs (once), then configure
# and build into build/. Idempotent; runs as root on a fresh Debian 12 machine.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build}

PACKAGES=(
    build-essential cmake ninja-build ccache pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-translations-l10n libgl-dev
    libqt6sql6-sqlite libqt6sql6-psql clang-format
    libsodium-dev libxlsxwriter-dev zlib1g-dev libbenchmark-dev libsqlite3-dev libpq-dev
    fonts-noto-cjk fonts-droid-fallback fonts-dejavu-core poppler-utils unzip xvfb libxcb1-dev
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

# Every compiler warning is an error (-Wall -Wextra -Werror), as in CI; NORLO_WERROR=OFF builds
# without -Werror for a moment's experiment, never for a commit.
build() {
    local werror=${NORLO_WERROR:-ON}
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DNORLO_WERROR="$werror" >/dev/null
    if ! cmake --build "$BUILD_DIR" --parallel "${NORLO_JOBS:-$(nproc)}"; then
        if [ "$werror" = ON ]; then
            cat >&2 <<EOF

The build failed. Every compiler warning is an error here (-Wall -Wextra -Werror, as in CI):
mend each "error:" above at the file and line the compiler names (a warning's name is in
brackets, e.g. [-Werror=unused-parameter]: an unused parameter loses its name or gets
[[maybe_unused]]; a signed/unsigned comparison gets the right type or a cast), then run again.
EOF
        fi
        return 1
    fi
}
