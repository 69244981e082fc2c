# Shared by run.sh and test.sh: installs the Debian packages the build needs
# where they are missing, then configures and builds everything from nothing.
set -eu
cd "$(dirname "${BASH_SOURCE[0]}")/.."

packages=(g++ cmake ninja-build pkg-config
          libsdl2-dev libx11-dev libpango1.0-dev libcairo2-dev libfontconfig-dev
          fonts-liberation2 fonts-dejavu-core
          libgtest-dev libgmock-dev libbenchmark-dev
          xvfb xdotool x11-utils imagemagick python3
          clang libclang-rt-14-dev clang-format git gettext)
# The test command's own (GAS_SETUP=test): the checks of the installation and
# of the Debian package, and LibreOffice Calc reading the CSV files.
if [ "${GAS_SETUP:-run}" = test ]; then
    packages+=(desktop-file-utils appstream lintian dpkg-dev man-db groff-base libreoffice-calc-nogui)
fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

# Warnings stop the build only where GAS_WERROR=ON says so (the test command).
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAS_WERROR="${GAS_WERROR:-OFF}"
cmake --build build
