# Builds zlib, SDL2, libwebp (its decoder), SDL2_image, freetype, SDL2_ttf and SDL2_mixer (with stb_vorbis) for WebAssembly from Debian's source
# packages into a prefix in the user's cache folder. The prefix is kept under a key made of the
# package versions, the compiler's and this script's, so a rebuild happens only when one of them
# changes. Sourced by scripts/web.sh; prints the prefix on stdout.

WEB_DEP_SOURCES=(zlib libsdl2 libwebp libsdl2-image freetype libsdl2-ttf libsdl2-mixer)

enable_debian_sources() {
    if grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ || grep -qs '^deb-src' /etc/apt/sources.list; then
        return 0
    fi
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Enabling Debian source packages" >&2
    $sudo tee /etc/apt/sources.list.d/lomirka-deb-src.sources >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    $sudo apt-get update -qq >&2
}

source_version() {
    apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -1
}

# web_deps_prefix: builds (when missing) and prints the prefix, kept in the user's cache folder by
# the hash of what went into it, so that every tree on the machine shares one build. Two builds at
# once take turns on a lock: the second finds the first one's prefix complete.
web_deps_prefix() {
    local base="${XDG_CACHE_HOME:-$HOME/.cache}/lomirka/web-deps" key="" v p
    enable_debian_sources
    for p in "${WEB_DEP_SOURCES[@]}"; do
        v="$(source_version "$p")"
        [ -n "$v" ] || { echo "no Debian source package $p" >&2; return 1; }
        key+="$p=$v;"
    done
    key+="emcc=$(emcc --version | head -1);script=$(sha1sum "${BASH_SOURCE[0]}" | cut -c1-12)"
    local hash prefix lock status=0
    hash="$(printf '%s' "$key" | sha1sum | cut -c1-16)"
    prefix="$base/deps-$hash"
    mkdir -p "$base"
    exec {lock}>"$prefix.lock"
    flock "$lock"
    if [ ! -f "$prefix/.complete" ]; then
        build_web_deps "$prefix" || status=$?
    fi
    flock -u "$lock"
    exec {lock}>&-
    [ $status -eq 0 ] || return $status
    touch "$prefix/.complete"  # in use: kept by the clean-up below
    find "$base" -maxdepth 2 -name .complete -mtime +30 -printf '%h\n' | while read -r old; do
        rm -rf "$old" "$old.lock"
    done
    echo "$prefix"
}

# Built for size and for the page's optimisation across libraries at the link, as its own code is.
WEB_DEP_CFLAGS="-Oz -flto -DNDEBUG"

# FreeType with only what the game's TrueType fonts need: the TrueType driver (hinting as before)
# and its tables, and the anti-aliased rasteriser; other font formats, renderers, compressed and
# variable fonts, glyph names and colour layers are left out.
trim_freetype() {
    cat >"$1/include/freetype/config/ftmodule.h" <<'EOF'
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
EOF
    local option
    for option in FT_CONFIG_OPTION_USE_LZW FT_CONFIG_OPTION_USE_ZLIB FT_CONFIG_OPTION_POSTSCRIPT_NAMES \
        FT_CONFIG_OPTION_ADOBE_GLYPH_LIST FT_CONFIG_OPTION_MAC_FONTS FT_CONFIG_OPTION_GUESSING_EMBEDDED_RFORK \
        FT_CONFIG_OPTION_INCREMENTAL FT_CONFIG_OPTION_SVG TT_CONFIG_OPTION_COLOR_LAYERS \
        TT_CONFIG_OPTION_POSTSCRIPT_NAMES TT_CONFIG_OPTION_GX_VAR_SUPPORT TT_CONFIG_OPTION_BDF; do
        sed -i "s|^#define $option\$|/* #define $option */|" "$1/include/freetype/config/ftoption.h"
    done
}

# build_web_deps PREFIX: the libraries built from Debian's sources in a folder of their own.
build_web_deps() {
    local prefix="$1" src
    echo "Building the web libraries from Debian sources into $prefix" >&2
    rm -rf "$prefix"
    mkdir -p "$prefix"
    src="$(mktemp -d)"
    (cd "$src" && apt-get source -qq "${WEB_DEP_SOURCES[@]}" >/dev/null 2>&1) ||
        { echo "apt-get source failed" >&2; rm -rf "$src"; return 1; }
    local jobs
    jobs="$(nproc 2>/dev/null || echo 2)"
    build_dep() {
        local name="$1"; shift
        local dir
        dir="$(find "$src" -maxdepth 1 -type d -name "$name" | head -1)"
        echo "  $name" >&2
        emcmake cmake -S "$dir" -B "$dir/build-web" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
            -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
            -DCMAKE_C_FLAGS_RELEASE="$WEB_DEP_CFLAGS" "$@" >"$dir/build-web.log" 2>&1 &&
            cmake --build "$dir/build-web" -j "$jobs" >>"$dir/build-web.log" 2>&1 &&
            cmake --install "$dir/build-web" >>"$dir/build-web.log" 2>&1 ||
            { tail -30 "$dir/build-web.log" >&2; return 1; }
    }
    build_all_deps() {
        # zlib's own configure script makes the static library alone.
        local zlib
        zlib="$(find "$src" -maxdepth 1 -type d -name "zlib-*" | head -1)"
        echo "  zlib" >&2
        (cd "$zlib" && emconfigure ./configure --static --prefix="$prefix" && emmake make -j "$jobs" libz.a &&
            emmake make install) >"$zlib/build-web.log" 2>&1 || { tail -30 "$zlib/build-web.log" >&2; return 1; }
        # SDL without the subsystems the page leaves unused, and lean: the generic blitter instead of
        # the tuned ones, no YUV, no software renderer (the page draws with WebGL).
        WEB_DEP_CFLAGS="$WEB_DEP_CFLAGS -DSDL_LEAN_AND_MEAN=1" build_dep "libsdl2-[0-9]*" -DSDL_SHARED=OFF \
            -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF -DSDL_ASSEMBLY=OFF -DSDL_CPUINFO=OFF \
            -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF || return 1
        build_dep "libwebp-*" -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF \
            -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF \
            -DWEBP_BUILD_WEBPMUX=OFF -DWEBP_BUILD_EXTRAS=OFF -DWEBP_BUILD_LIBWEBPMUX=OFF -DWEBP_ENABLE_SIMD=OFF \
            -DWEBP_USE_THREAD=OFF -DWEBP_NEAR_LOSSLESS=OFF || return 1
        build_dep "libsdl2-image-*" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
            -DSDL2IMAGE_PNG=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
            -DSDL2IMAGE_WEBP=ON -DSDL2IMAGE_WEBP_SHARED=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF \
            -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF \
            -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF || return 1
        trim_freetype "$(find "$src" -maxdepth 1 -type d -name "freetype-*" | head -1)"
        build_dep "freetype-*" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
            -DFT_DISABLE_BROTLI=ON || return 1
        build_dep "libsdl2-ttf-*" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF || return 1
        build_dep "libsdl2-mixer-*" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_CMD=OFF \
            -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
            -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON -DSDL2MIXER_WAVPACK=OFF || return 1
    }
    local status=0
    build_all_deps || status=$?
    rm -rf "$src"
    [ $status -eq 0 ] && touch "$prefix/.complete"
    return $status
}
