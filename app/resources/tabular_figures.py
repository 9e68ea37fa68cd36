#!/usr/bin/env python3
"""Writes a copy of an OpenType font whose plain digits are its tabular ones.

Qt before 6.7 cannot ask a font for a feature, so counts set in Inter would show its
proportional figures and shift as they change. The copy maps 0-9 to the glyphs of the font's
own "tnum" substitution and takes a family name of its own, so it can sit beside the
original: every other glyph, metric and kerning pair is the original's.

    tabular_figures.py SOURCE.otf OUTPUT.otf "Inter Tabular"
"""

import sys

from fontTools.ttLib import TTFont

DIGITS = [ord(c) for c in "0123456789"]


def tabular_map(font):
    """The tnum single substitutions of the plain digits' glyphs."""
    cmap = font.getBestCmap()
    plain = {cmap[code] for code in DIGITS if code in cmap}
    found = {}
    gsub = font["GSUB"].table if "GSUB" in font else None
    if gsub is None or gsub.FeatureList is None:
        return found
    for record in gsub.FeatureList.FeatureRecord:
        if record.FeatureTag != "tnum":
            continue
        for index in record.Feature.LookupListIndex:
            lookup = gsub.LookupList.Lookup[index]
            for sub in lookup.SubTable:
                if lookup.LookupType == 7:  # extension
                    sub = sub.ExtSubTable
                for glyph, target in getattr(sub, "mapping", {}).items():
                    if glyph in plain:
                        found.setdefault(glyph, target)
    return found


def set_advance(font, glyph, advance, dx):
    """Gives a glyph a new advance and moves its outline right by dx units."""
    _, lsb = font["hmtx"].metrics[glyph]
    if "CFF " in font:
        from fontTools.pens.t2CharStringPen import T2CharStringPen
        from fontTools.pens.transformPen import TransformPen

        top = font["CFF "].cff.topDictIndex[0]
        charstrings = top.CharStrings
        old = charstrings[glyph]
        private = old.private
        # A charstring's width is relative to the nominal width, or left out at the default.
        width = None
        if advance != getattr(private, "defaultWidthX", 0):
            width = advance - getattr(private, "nominalWidthX", 0)
        pen = T2CharStringPen(width, None)
        old.draw(TransformPen(pen, (1, 0, 0, 1, dx, 0)))
        new = pen.getCharString(private=old.private, globalSubrs=old.globalSubrs)
        charstrings[glyph] = new
    elif "glyf" in font:
        font["glyf"][glyph].coordinates.translate((dx, 0))
    font["hmtx"].metrics[glyph] = (advance, lsb + dx)


def rename(font, family):
    old = None
    for record in font["name"].names:
        if record.nameID == 16 or (record.nameID == 1 and old is None):
            old = record.toUnicode()
            if record.nameID == 16:
                break
    if old is None:
        raise SystemExit("the font has no family name")
    old_ps = old.replace(" ", "")
    new_ps = family.replace(" ", "")
    for record in font["name"].names:
        text = record.toUnicode()
        if record.nameID in (1, 4, 16, 21) and text.startswith(old):
            record.string = family + text[len(old):]
        elif record.nameID in (3, 6, 20) and old_ps in text:
            record.string = text.replace(old_ps, new_ps, 1)
    if "CFF " in font:
        cff = font["CFF "].cff
        cff.fontNames = [name.replace(old_ps, new_ps, 1) for name in cff.fontNames]
        top = cff.topDictIndex[0]
        for key in ("FamilyName", "FullName"):
            value = getattr(top, key, None)
            if value and value.startswith(old):
                setattr(top, key, family + value[len(old):])


def main(argv):
    if len(argv) != 4:
        raise SystemExit(__doc__)
    source, output, family = argv[1:]
    font = TTFont(source)
    tabular = tabular_map(font)
    cmap = font.getBestCmap()
    missing = [chr(code) for code in DIGITS if cmap.get(code) not in tabular]
    if missing:
        raise SystemExit(f"{source}: no tabular glyph for {''.join(missing)}")
    wanted = {code: tabular[cmap[code]] for code in DIGITS}
    # A few of Inter's tabular figures miss the common advance by a unit or five (its 4); give
    # every one the widest advance, half the difference on each side.
    metrics = font["hmtx"].metrics
    advance = max(metrics[glyph][0] for glyph in wanted.values())
    for glyph in wanted.values():
        width, _ = metrics[glyph]
        if width != advance:
            set_advance(font, glyph, advance, (advance - width) // 2)
    for table in font["cmap"].tables:
        if table.isUnicode():
            for code, glyph in wanted.items():
                if code in table.cmap:
                    table.cmap[code] = glyph
    rename(font, family)
    font.save(output)


if __name__ == "__main__":
    main(sys.argv)
