# shellcheck shell=bash
# What tools/dev.sh and tools/coverage.sh share; sourced by both.

# The Debian packages the build and the tests need.
packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libarchive-dev zlib1g-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev lld
  python3 zip unzip p7zip-full xvfb xauth x11-utils x11-apps libxtst6
)

# Installs those of the packages above, and of the packages named, that are
# not installed yet (with sudo as a normal user).
install_missing() {
  local missing=()
  for package in "${packages[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The tests that make the long runs with kept references: one line a test
# program, "PROGRAM --gtest_filter=TEST:TEST...", from the references'
# `program` and `test` lines.
reference_test_commands() {  # the references' files...
  local program filter
  for program in $(sed -n 's/^program //p' "$@" | sort -u); do
    filter=$(grep -l -x "program $program" "$@" | xargs sed -n 's/^test //p' | sort -u | paste -sd:)
    echo "$program --gtest_filter=$filter"
  done
}
