"""Writes one face of an OpenType collection as a single-face font file.

JUCE on Linux only ever opens face 0 of a collection, which in Noto Sans CJK is the Japanese
face; the program draws Simplified Chinese, so the build picks the SC face out by its name.
Usage: extract_font_face.py COLLECTION FACE_NAME_SUBSTRING OUTPUT
"""
import sys

from fontTools.ttLib import TTCollection


def main():
    source, wanted, target = sys.argv[1:4]
    collection = TTCollection(source, lazy=True)
    for face in collection.fonts:
        full_name = face["name"].getDebugName(4) or ""
        if wanted in full_name:
            face.save(target)
            return 0
    sys.stderr.write("no face named like '%s' in %s\n" % (wanted, source))
    return 1


if __name__ == "__main__":
    sys.exit(main())
