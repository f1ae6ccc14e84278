# Debian packages the build, the tests and the program need; installed only when missing.
ruv_packages=(g++ cmake make libgtest-dev libbenchmark-dev qt6-base-dev libxcb1-dev xvfb xauth fonts-liberation
              poppler-utils qt6-translations-l10n desktop-file-utils xdg-utils)

ruv_install_deps() {
    local missing=()
    for p in "${ruv_packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
    fi
}
