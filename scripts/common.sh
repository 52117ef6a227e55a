# Shared by run.sh and test.sh: install the Debian packages the build needs when they are missing,
# then configure and build incrementally into build/.
set -euo pipefail

TESSARO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TESSARO_BUILD="${TESSARO_BUILD:-$TESSARO_ROOT/build}"

# The compiler cache keys paths relative to the clone, so a clone in another folder (CI's clean
# clone) hits what this one compiled.
export CCACHE_BASEDIR="$TESSARO_ROOT"
export CCACHE_NOHASHDIR=true
# Files compiled with the shared precompiled headers are cached too. The cache hashes the
# checksums the build writes of the compiled headers (build/pch), not the headers of 150-250 MB
# themselves for every file, and the build stamps no dates into the code.
export CCACHE_SLOPPINESS=pch_defines,time_macros
export CCACHE_EXTRAFILES="$TESSARO_BUILD/pch/core.sum:$TESSARO_BUILD/pch/ui.sum:$TESSARO_BUILD/pch/test.sum"
# The compiled headers lie in build/CMakeFiles, which the cache sees under both names.
export CCACHE_IGNOREHEADERS="CMakeFiles:$TESSARO_BUILD/CMakeFiles"
# Qt Test names each test's own folders in two macros; no test uses them (GoogleTest runs the
# tests), and hashing them would keep a clone in another folder from hitting the cache.
export CCACHE_IGNOREOPTIONS="-DQT_TESTCASE_BUILDDIR=* -DQT_TESTCASE_SOURCEDIR=*"

tessaro_packages=(
    cmake ninja-build g++ ccache pkg-config
    qt6-base-dev qt6-translations-l10n qt6-image-formats-plugins libgl-dev
    libsqlite3-dev libgtest-dev libbenchmark-dev libxml2-dev libssl-dev zlib1g-dev
    fonts-dejavu-core poppler-utils
)

tessaro_install_missing() {
    local missing=()
    for p in "${tessaro_packages[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing missing packages: ${missing[*]}"
        local sudo=""
        [ "$(id -u)" -ne 0 ] && sudo="sudo"
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

tessaro_build() {
    local generator=()
    command -v ninja >/dev/null && generator=(-G Ninja)
    if [ ! -f "$TESSARO_BUILD/CMakeCache.txt" ]; then
        cmake -S "$TESSARO_ROOT" -B "$TESSARO_BUILD" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    fi
    cmake --build "$TESSARO_BUILD" --parallel "$(nproc)"
}
