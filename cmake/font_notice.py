#!/usr/bin/env python3
"""Prints the copyright notice and the version that TrueType files state in their own name
tables, as two lines, after checking that every file states the same notice and that the
notice names the licence whose text the acknowledgements carry."""

import struct
import sys

COPYRIGHT, VERSION = 0, 5
EXPECTED_LICENCE = "SIL Open Font License, Version 1.1"


def name_records(path):
    data = open(path, "rb").read()
    (tables,) = struct.unpack(">H", data[4:6])
    for i in range(tables):
        tag, _, offset, _ = struct.unpack(">4sIII", data[12 + 16 * i : 28 + 16 * i])
        if tag != b"name":
            continue
        _, count, strings = struct.unpack(">HHH", data[offset : offset + 6])
        records = {}
        for j in range(count):
            start = offset + 6 + 12 * j
            platform, encoding, _, name_id, length, at = struct.unpack(">6H", data[start : start + 12])
            if platform == 3 and encoding in (0, 1):  # Windows, UTF-16BE
                base = offset + strings + at
                records.setdefault(name_id, data[base : base + length].decode("utf-16-be").strip())
        return records
    sys.exit(f"{path}: no name table")


def main(paths):
    notices = {}
    for path in paths:
        records = name_records(path)
        if COPYRIGHT not in records or VERSION not in records:
            sys.exit(f"{path}: no copyright or version field")
        notices[path] = (records[COPYRIGHT], records[VERSION].split(";")[0].strip())
    if len(set(notices.values())) != 1:
        sys.exit("the font files state different notices:\n"
                 + "\n".join(f"{p}: {n}" for p, n in notices.items()))
    copyright_line, version = next(iter(notices.values()))
    if EXPECTED_LICENCE not in copyright_line:
        sys.exit(f"the fonts' notice does not name the {EXPECTED_LICENCE}: {copyright_line}")
    print(copyright_line)
    print(version)


if __name__ == "__main__":
    main(sys.argv[1:])
