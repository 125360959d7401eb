# The web build, shared by ./play --web and ./test: Debian's emscripten, the SDL2 family built from
# Debian's sources (cached), the packed resources, the page in build-web/dist/.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$ROOT/scripts/web_deps.sh"

WEB_PACKAGES=(emscripten dpkg-dev cmake make python3 python3-pil fonttools googletest ca-certificates brotli vorbis-tools)
WEB_DIR="$ROOT/build-web"

web_environment() {
    ensure_packages "${WEB_PACKAGES[@]}" >&2
    # emscripten's tools need Debian's node modules (acorn) also under a node from elsewhere.
    export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
    # Debian's python: emscripten's tools start faster under it than under one they look for.
    export EMSDK_PYTHON=/usr/bin/python3
    mkdir -p "$WEB_DIR"
}

# web_configure: the cross build tree in build-web/game, set up once.
web_configure() {
    local prefix
    prefix="$(web_deps_prefix)"
    # CI builds treat every warning as an error, here as on the desktop.
    local werror=OFF
    [ "${CI:-}" = true ] && werror=ON
    /usr/bin/python3 "$ROOT/tools/web_pack/pack_resources.py" "$ROOT" "$WEB_DIR/data"
    if [ ! -f "$WEB_DIR/game/CMakeCache.txt" ] || ! grep -q "LOMIRKA_WEB_DEPS:PATH=$prefix\$" "$WEB_DIR/game/CMakeCache.txt" ||
        ! grep -q "LOMIRKA_WERROR:BOOL=$werror\$" "$WEB_DIR/game/CMakeCache.txt"; then
        emcmake cmake -S "$ROOT" -B "$WEB_DIR/game" -DCMAKE_BUILD_TYPE=Release -DLOMIRKA_WERROR="$werror" \
            -DLOMIRKA_WEB_DEPS="$prefix" -DLOMIRKA_WEB_DATA="$WEB_DIR/data" >/dev/null
    fi
}

web_jobs() { nproc 2>/dev/null || echo 2; }

# web_build_page: builds the game for the page and assembles build-web/dist/.
web_build_page() {
    web_environment
    web_configure
    cmake --build "$WEB_DIR/game" -j "$(web_jobs)" --target lomirka >&2
    /usr/bin/python3 "$ROOT/tools/web_pack/make_dist.py" "$WEB_DIR/game" "$ROOT/web/page" "$ROOT/resources" \
        "$WEB_DIR/dist"
}

# web_build_node_tests: the core unit tests built for node.
web_build_node_tests() {
    web_environment
    web_configure
    cmake --build "$WEB_DIR/game" -j "$(web_jobs)" --target lomirka_node_tests >&2
}
