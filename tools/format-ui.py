#!/usr/bin/env python3
"""Writes window descriptions (.ui) the way the window designer does: one
element per line, indented by one space, texts kept exactly as they are."""
import sys
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape, quoteattr


def write(element, depth, out):
    pad = " " * depth
    attrs = "".join(f" {k}={quoteattr(v)}" for k, v in element.attrib.items())
    children = list(element)
    if children:
        out.append(f"{pad}<{element.tag}{attrs}>\n")
        for child in children:
            write(child, depth + 1, out)
        out.append(f"{pad}</{element.tag}>\n")
    elif element.text:
        out.append(f"{pad}<{element.tag}{attrs}>{escape(element.text)}</{element.tag}>\n")
    else:
        out.append(f"{pad}<{element.tag}{attrs}/>\n")


def main(paths):
    for path in paths:
        root = ET.parse(path).getroot()
        out = ['<?xml version="1.0" encoding="UTF-8"?>\n']
        write(root, 0, out)
        with open(path, "w", encoding="utf-8") as f:
            f.write("".join(out))


if __name__ == "__main__":
    main(sys.argv[1:])
