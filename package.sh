#!/usr/bin/env bash
# Builds the Debian package of Tessaro (tessaro_<version>_<arch>.deb in this folder) from the build
# in build/, then checks it with lintian, desktop-file-validate and appstreamcli.
# Install it with: apt install ./tessaro_*.deb
source "$(dirname "$0")/scripts/common.sh"
tessaro_install_missing dpkg-dev file lintian desktop-file-utils appstream
# Only what the package holds is built here; the tests are test.sh's.
if [ ! -f "$TESSARO_BUILD/CMakeCache.txt" ]; then
    generator=()
    command -v ninja >/dev/null && generator=(-G Ninja)
    cmake -S "$TESSARO_ROOT" -B "$TESSARO_BUILD" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$TESSARO_BUILD" --target tessaro_installables --parallel "$(nproc)"
cd "$TESSARO_ROOT"
rm -f tessaro_*.deb
(cd "$TESSARO_BUILD" && cpack -G DEB -B "$TESSARO_BUILD/package" >/dev/null)
mv "$TESSARO_BUILD"/package/tessaro_*.deb .
deb="$(ls tessaro_*.deb)"
echo "Built $deb"

echo "Checking the package with lintian"
# lintian refuses to run as root unless told; errors end the script, warnings do not.
lintian --allow-root --fail-on error "$deb" || {
    echo "lintian found errors in $deb"
    exit 1
}

echo "Checking the desktop entry and the AppStream metadata"
contents="$(mktemp -d)"
trap 'rm -rf "$contents"' EXIT
dpkg-deb -x "$deb" "$contents"
desktop-file-validate "$contents"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$contents"/usr/share/metainfo/*.metainfo.xml
echo "$deb is ready: apt install ./$deb"
