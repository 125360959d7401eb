# Shared by ./play and ./test: install missing Debian packages, configure and build.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

BUILD_PACKAGES=(build-essential cmake pkg-config libboost-dev libnats-dev libsdl2-dev libpng-dev libsdl2-ttf-dev libsdl2-mixer-dev
  rapidjson-dev zlib1g-dev libcurl4-openssl-dev ca-certificates fonts-dejavu-core help2man)
# The bare SDL2 reference benchmark loads its pictures through SDL_image.
TEST_PACKAGES=(googletest nats-server libgtest-dev libbenchmark-dev libsdl2-image-dev xvfb xauth desktop-file-utils appstream)

# Packages seen installed, one a line; valid while no package has been installed or removed since.
PACKAGE_STAMP="$ROOT/.cache/installed-packages"

# take_lock FILE: holds an exclusive lock on FILE until release_lock, waiting while another copy of
# ./play or ./test holds it.
take_lock() {
  mkdir -p "$(dirname "$1")"
  exec {LOCK_FD}>"$1"
  flock "$LOCK_FD"
}
release_lock() {
  flock -u "$LOCK_FD"
  exec {LOCK_FD}>&-
}

ensure_packages() {
  take_lock "$ROOT/.cache/packages.lock"
  check_packages "$@"
  release_lock
}

check_packages() {
  local known=() missing=()
  if [ -f "$PACKAGE_STAMP" ] && [ "$PACKAGE_STAMP" -nt /var/lib/dpkg/status ]; then
    mapfile -t known <"$PACKAGE_STAMP"
  fi
  local wanted=" ${known[*]} " checked=0
  for p in "$@"; do
    [[ "$wanted" == *" $p "* ]] && continue
    checked=1
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ $checked -eq 0 ] && return 0
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing Debian packages: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    # Another install on the machine may hold the package lock for a while.
    local wait=(-o DPkg::Lock::Timeout=600)
    $sudo apt-get "${wait[@]}" update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get "${wait[@]}" install -y -qq --no-install-recommends "${missing[@]}"
  fi
  mkdir -p "$(dirname "$PACKAGE_STAMP")"
  local temporary
  temporary="$(mktemp "$PACKAGE_STAMP.XXXXXX")"
  printf '%s\n' "${known[@]}" "$@" | grep . | sort -u >"$temporary"
  mv "$temporary" "$PACKAGE_STAMP"
}

# What a build reads: every file of the tree but the build folders, the packaged resources (read at
# run time) and the screenshots, by path, size and modification time; and the installed packages.
source_stamp() {
  find /var/lib/dpkg/status "$ROOT" \( -path "$ROOT/.git" -o -path "$ROOT/.cache" -o -path "$ROOT/build*" -o -path "$ROOT/resources" \
    -o -path "$ROOT/docs" -o -name node_modules \) -prune -o -type f -printf '%P %s %T@\n' | md5sum
}

# build_tree DIR [cmake options...] -- [targets...]
# Configures and builds; skipped when no source changed since the last build of the same targets.
# One build of a folder at a time: another waits for it, then finds its targets built.
build_tree() {
  take_lock "$1/.build.lock"
  build_unlocked "$@"
  release_lock
}

build_unlocked() {
  local dir="$1"; shift
  local opts=() targets=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do opts+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  targets=("$@")
  # CI builds treat every warning as an error.
  local werror=OFF
  [ "${CI:-}" = true ] && werror=ON
  opts+=("-DLOMIRKA_WERROR=$werror")
  local stamp_file="$dir/.built-${targets[*]:-all}" stamp
  stamp="$(source_stamp) werror=$werror"
  stamp_file="${stamp_file// /-}"
  if [ -f "$dir/CMakeCache.txt" ] && [ -f "$stamp_file" ] && [ "$(<"$stamp_file")" = "$stamp" ]; then
    return 0
  fi
  # Configured again, so that packages installed since are found (tests, benchmarks).
  cmake -S "$ROOT" -B "$dir" "${opts[@]}" >/dev/null
  local jobs
  jobs="$(nproc 2>/dev/null || echo 2)"
  if [ ${#targets[@]} -gt 0 ]; then
    cmake --build "$dir" -j "$jobs" --target "${targets[@]}"
  else
    cmake --build "$dir" -j "$jobs"
  fi
  echo "$stamp" >"$stamp_file"
}
