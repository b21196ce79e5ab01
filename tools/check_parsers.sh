#!/usr/bin/env bash
# Fails when code calls JUCE's XML or JSON parser: outside bytes go through
# core/bindings/filesystem/DocumentReader, which uses neither. Tests may keep JUCE's parsers as
# the oracle for text they or the program wrote (the differential test compares the two), but the
# fuzz targets, which feed hostile bytes, may not. Usage: check_parsers.sh [source root]
set -u
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
calls='\bXmlDocument\b|\bparseXML|JSON::parse|JSON::fromString|getXmlFromBinary'

folders=()
for folder in core library engine editor overlays platform bench tests/fuzz; do
    [ -d "$root/$folder" ] && folders+=("$root/$folder")
done

hits=$(grep -rnE --include='*.h' --include='*.cpp' "$calls" "${folders[@]}" | grep -vE '^[^:]+:[0-9]+:[[:space:]]*//')
if [ -n "$hits" ]; then
    echo "JUCE's parser called outside the tests (use core/bindings/filesystem/DocumentReader.h):"
    echo "$hits" | sed "s|^$root/|  |"
    exit 1
fi
echo "parsers: no call to JUCE's XML or JSON parser"
