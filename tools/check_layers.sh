#!/usr/bin/env bash
# Fails when a file includes one of a higher layer. Usage: check_layers.sh [source root]
set -u
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"

# The layer order, lowest first: a file may include its own layer and those below it.
# Longer prefixes come first so that a sub-folder is matched before its parent.
layers='
1 core/            core
2 engine/params/   engine vocabulary
3 library/         library
4 engine/          engine
5 editor/look/     editor look
5 editor/widgets/  editor widgets
6 overlays/        overlays
7 editor/          editor shell
'
# platform/ sits beside the layers: of them it includes only core/, and it reaches the processor
# only through JUCE's createPluginFilter.
# Look and widgets take from engine/ only its vocabulary.
# The processor header is forbidden below the editor shell but for the engine's own files.
processor='engine/CorvaneZeltVeskProcessor.h'
# JUCE's pattern: the processor creates its editor.
allowed='engine/CorvaneZeltVeskProcessor.cpp editor/CorvaneZeltVeskEditor.h'

cd "$root" || exit 2
grep -rnE --include='*.h' --include='*.cpp' \
    '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<](core|engine|library|editor|overlays|platform)/' \
    core engine library editor overlays platform 2>/dev/null |
awk -v layers="$layers" -v processor="$processor" -v allowed="$allowed" '
function layerOf(path,   i) {
    for (i = 1; i <= n; ++i)
        if (index(path, prefix[i]) == 1)
            return i
    return 0
}
BEGIN {
    split(layers, rows, "\n")
    for (r in rows) {
        if (rows[r] == "") continue
        split(rows[r], f, " ")
        ++n; rank[n] = f[1]; prefix[n] = f[2]
        name[n] = rows[r]; sub(/^[0-9]+ +[^ ]+ +/, "", name[n])
    }
    # Sort by prefix length, longest first.
    for (i = 1; i <= n; ++i)
        for (j = i + 1; j <= n; ++j)
            if (length(prefix[j]) > length(prefix[i])) {
                t = rank[i]; rank[i] = rank[j]; rank[j] = t
                t = prefix[i]; prefix[i] = prefix[j]; prefix[j] = t
                t = name[i]; name[i] = name[j]; name[j] = t
            }
    status = 0
}
{
    split($0, parts, ":")
    file = parts[1]; line = parts[2]
    target = $0
    sub(/^[^"<]*["<]/, "", target); sub(/[">].*$/, "", target)
    if (file " " target == allowed) next
    reason = ""
    if (index(file, "platform/") == 1) {
        if (index(target, "platform/") != 1 && index(target, "core/") != 1) reason = "platform/ includes " target
    } else if (index(target, "platform/") == 1) {
        reason = "only platform/ includes platform/"
    } else {
        from = layerOf(file); to = layerOf(target)
        if (from && to && rank[to] > rank[from])
            reason = name[from] " includes " name[to]
        else if (rank[from] == 5 && rank[to] == 4)
            reason = name[from] " includes engine/ beyond its vocabulary"
        else if (target == processor && rank[from] != 4 && rank[from] != 7)
            reason = name[from] " includes the processor header"
    }
    if (reason != "") {
        print reason ":"
        print "  " file ":" line ": " target
        status = 1
    }
}
END {
    if (status == 0) print "layers: core < engine vocabulary < library < engine < editor look, widgets < overlays < editor shell; no include runs back up"
    exit status
}'
