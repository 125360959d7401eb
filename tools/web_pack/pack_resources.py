#!/usr/bin/python3
"""Packs the game's resources for the page: the fonts cut down to the glyphs the game can show,
the felt at a phone's size, the pictures in WebP, the sounds in Ogg Vorbis, and no TCP test screen. Files are rewritten
only when they change; OUT/.stamp is touched when anything did."""
import io
import json
import pathlib
import shutil
import subprocess
import sys
import unicodedata

from fontTools import subset
from fontTools.ttLib import TTFont
from PIL import Image

# Everything the game writes on screen comes from these files; printable ASCII and the Russian
# alphabet are kept as well, for numbers, names and texts made at run time.
TEXT_SOURCES = ["resources/**/*.json", "resources/**/*.txt", "table/**/*.cpp", "screens/**/*.cpp",
                "ads/**/*.cpp", "audio/**/*.cpp", "config/**/*.cpp", "platform/**/*.cpp"]
FELT_SIZE = (540, 960)
LEFT_OUT = {"scenes/SampleScene.json"}


def text_tables(root):
    return sorted((root / "resources" / "texts").glob("*.json"))


def glyphs(root):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    chars |= {chr(c) for c in range(0x410, 0x450)} | {"Ё", "ё"}
    for pattern in TEXT_SOURCES:
        for f in root.glob(pattern):
            chars |= {c for c in f.read_text(encoding="utf-8", errors="ignore") if ord(c) > 0x7F}
    # The text tables' own characters as the game reads them (escapes such as \u00a0 decoded).
    for f in text_tables(root):
        for value in json.loads(f.read_text(encoding="utf-8")).values():
            chars |= set(value)
    # Every character but the control ones: a no-break space is not "printable" and yet drawn.
    return "".join(sorted(c for c in chars if unicodedata.category(c) != "Cc"))


# Every character of every text table has a glyph in the cut-down font, or the build stops.
def check_covers(root, rel, data):
    cmap = TTFont(io.BytesIO(data)).getBestCmap()
    for f in text_tables(root):
        for key, value in json.loads(f.read_text(encoding="utf-8")).items():
            missing = sorted({c for c in value if unicodedata.category(c) != "Cc" and ord(c) not in cmap})
            if missing:
                sys.exit(f"{rel} lacks {', '.join(f'U+{ord(c):04X}' for c in missing)} of {f.name} {key}")


def subset_font(path, text):
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    font = subset.load_font(str(path), options)
    sub = subset.Subsetter(options)
    sub.populate(text=text)
    sub.subset(font)
    out = io.BytesIO()
    font.save(out)
    return out.getvalue()


# The felt at a phone's size.
def phone_felt(path):
    return webp(Image.open(path).convert("RGB").resize(FELT_SIZE, Image.LANCZOS))


# The game finds a picture by its name, PNG or WebP; at the same size (the sprites' rectangles count
# its pixels), WebP weighs a fraction of the PNG: lossy, or lossless where that is smaller (a picture
# of few colours).
def webp(picture):
    picture = picture.convert("RGBA" if "A" in picture.getbands() or "transparency" in picture.info else "RGB")
    lossy = encoded(picture, quality=90, exact=True)
    if picture.getcolors(1024) is None:
        return lossy
    return min(lossy, encoded(picture, lossless=True, quality=100), key=len)


# A card's face is flat colour and sharp edges: in 256 colours, losslessly, it looks the same and
# weighs half its lossy copy.
def card_webp(picture):
    picture = picture.convert("RGBA")
    flat = picture.quantize(256, method=Image.FASTOCTREE, dither=Image.NONE, kmeans=2).convert("RGBA")
    return encoded(flat, lossless=True, quality=100)


def encoded(picture, **options):
    out = io.BytesIO()
    picture.save(out, "WEBP", method=6, **options)
    return out.getvalue()


# The game finds a sound by its name, whatever its kind; Vorbis weighs a sixth of the wave.
def vorbis(path):
    return subprocess.run(["oggenc", "--quiet", "-q", "4", "--serial", "1", "-o", "-", str(path)], check=True,
                          capture_output=True).stdout


def main(root, out):
    source = root / "resources"
    target = out / "resources"
    text = glyphs(root)
    wanted = {}
    for f in sorted(source.rglob("*")):
        rel = f.relative_to(source).as_posix()
        if not f.is_file() or rel in LEFT_OUT:
            continue
        if f.suffix == ".ttf":
            wanted[rel] = subset_font(f, text)
            check_covers(root, rel, wanted[rel])
        elif rel == "ui/felt.png":
            wanted["ui/felt.webp"] = phone_felt(f)
        elif f.suffix == ".png":
            wanted[rel[:-len(".png")] + ".webp"] = (card_webp if rel.startswith("cards/") else webp)(Image.open(f))
        elif f.suffix == ".wav":
            wanted[rel[:-len(".wav")] + ".ogg"] = vorbis(f)
        else:
            wanted[rel] = f.read_bytes()
    changed = False
    for rel, data in wanted.items():
        dest = target / rel
        if dest.is_file() and dest.read_bytes() == data:
            continue
        dest.parent.mkdir(parents=True, exist_ok=True)
        dest.write_bytes(data)
        changed = True
    if target.exists():
        for f in sorted(target.rglob("*"), reverse=True):
            rel = f.relative_to(target).as_posix()
            if f.is_file() and rel not in wanted:
                f.unlink()
                changed = True
    stamp = out / ".stamp"
    if changed or not stamp.exists():
        stamp.write_text("")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: pack_resources.py SOURCE_ROOT OUT_DIR")
    sys.exit(main(pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])))
