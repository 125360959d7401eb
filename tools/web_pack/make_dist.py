#!/usr/bin/python3
"""Assembles the page in DIST: the game's files from the build, the page around it (its style and
script written into the page itself, which then shows without waiting for another file), icons, the
service worker with this build's version and each file's digest, and a brotli and a gzip copy of
every file that shrinks, for servers that send files compressed as they are (tools/web_server,
nginx brotli_static and gzip_static)."""
import gzip
import hashlib
import json
import pathlib
import shutil
import subprocess
import sys

from PIL import Image, ImageDraw

GAME_FILES = ["lomirka.js", "lomirka.wasm", "lomirka.data"]
PAGE_FILES = ["manifest.webmanifest"]
FELT = (20, 80, 44)


def icon(logo, size, inset):
    picture = Image.new("RGBA", (size, size), FELT + (255,))
    glow = ImageDraw.Draw(picture)
    glow.ellipse([size * 0.1, size * 0.1, size * 0.9, size * 0.9], fill=(42, 138, 82, 255))
    room = int(size * (1 - 2 * inset))
    mark = logo.copy()
    mark.thumbnail((room, room), Image.LANCZOS)
    picture.alpha_composite(mark, ((size - mark.width) // 2, (size - mark.height) // 2))
    return picture


def main(build, page, resources, dist):
    if dist.exists():
        shutil.rmtree(dist)
    dist.mkdir(parents=True)
    for name in GAME_FILES:
        shutil.copyfile(build / name, dist / name)
    for name in PAGE_FILES:
        shutil.copyfile(page / name, dist / name)
    html = (page / "index.html").read_text()
    for tag, inline in (('<link rel="stylesheet" href="page.css">', "<style>\n{}</style>".format((page / "page.css").read_text())),
                        ('<script src="page.js"></script>', "<script>\n{}</script>".format((page / "page.js").read_text()))):
        if tag not in html:
            sys.exit(f"index.html lacks {tag}")
        html = html.replace(tag, inline)
    (dist / "index.html").write_text(html)
    logo = Image.open(resources / "ui" / "logo.png").convert("RGBA")
    # Opaque, in 256 dithered colours: they look the same and weigh a third.
    for name, size, inset in (("icon-192.png", 192, 0.08), ("icon-512.png", 512, 0.08), ("icon-maskable-512.png", 512, 0.2)):
        picture = icon(logo, size, inset).convert("RGB")
        picture.quantize(256, method=Image.MEDIANCUT, dither=Image.FLOYDSTEINBERG).save(dist / name, optimize=True)

    digests = {p.name: hashlib.sha256(p.read_bytes()).hexdigest() for p in sorted(dist.iterdir())}
    version = hashlib.sha256(json.dumps(digests, sort_keys=True).encode())
    worker = (page / "sw.js").read_text()
    worker = worker.replace("@VERSION@", version.hexdigest()[:16])
    worker = worker.replace("@FILES@", json.dumps({"./": digests["index.html"], **digests}))
    (dist / "sw.js").write_text(worker)

    for f in sorted(dist.iterdir()):
        data = f.read_bytes()
        for suffix, packed in ((".gz", gzip.compress(data, compresslevel=9, mtime=0)),
                               (".br", subprocess.run(["brotli", "-q", "11", "-c"], input=data, check=True,
                                                      capture_output=True).stdout)):
            if len(packed) < len(data) * 0.9:
                (dist / (f.name + suffix)).write_bytes(packed)
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit("usage: make_dist.py BUILD_DIR PAGE_DIR RESOURCES_DIR DIST_DIR")
    sys.exit(main(*(pathlib.Path(a) for a in sys.argv[1:])))
