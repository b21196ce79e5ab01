#!/usr/bin/env bash
# The parser check passes on a copy of the tree and fails once a call to JUCE's parser is planted.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for folder in core library engine platform tests; do
    [ -d "$root/$folder" ] && cp -r "$root/$folder" "$work/"
done

fail() { echo "FAIL: $*"; exit 1; }

bash "$here/check_parsers.sh" "$work" >/dev/null || fail "the clean copy does not pass"

# plant <file> <line>: the check must fail with the line in place and pass again without it.
plant() {
    local file="$work/$1"
    cp "$file" "$file.orig"
    printf '%s\n' "$2" >> "$file"
    local output
    output=$(bash "$here/check_parsers.sh" "$work") && fail "$1 with '$2' passes"
    grep -qF "$1" <<<"$output" || fail "the report does not name $1"
    mv "$file.orig" "$file"
}

plant library/PresetManager.cpp 'auto xml = juce::XmlDocument(file).getDocumentElement();'
plant engine/HostState.cpp 'auto xml = juce::parseXML(text);'
plant core/bindings/update/UpdateCheck.cpp 'auto v = juce::JSON::parse (text);'
plant library/FavoritesStore.cpp 'auto v = juce::JSON::fromString(text);'
plant platform/standalone/StandaloneApp.cpp 'auto xml = getXmlFromBinary(data, size);'
plant tests/fuzz/FuzzPreset.cpp 'auto xml = juce::parseXML(text);'

# Tests outside the fuzz targets may parse with JUCE, and a comment may name the parser.
printf '%s\n' 'auto xml = juce::parseXML(text);' >> "$work/tests/library/PresetManagerTest.cpp"
printf '%s\n' '// JUCE'"'"'s XmlDocument loops on this.' >> "$work/library/PresetManager.cpp"
bash "$here/check_parsers.sh" "$work" >/dev/null || fail "an allowed use is refused"
echo "parser check test passed"
