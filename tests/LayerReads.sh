#!/bin/sh
# Fails when an object of a tree read a file that its folder's rule in RULES does not allow: the
# check reads what the compiler read (Ninja's deps log, or the .d files a Makefile tree leaves
# beside its objects), so that no spelling of an include escapes it (a macro, a line
# continuation, a comment in the directive, a digraph, a header of any name).
#   LayerReads.sh SOURCE_ROOT BUILD_TREE RULES (--ninja NINJA | --depfiles)
# An object takes the rule of the folder its source lies in (the longest rule that holds it; a
# generated source in the build tree by its place there). A file it read in a project folder
# must lie in what the rule allows or in what those allowed files may read in turn, their
# rules followed to the end; a header of Qt is refused unless one of those rules has --qt. For
# the data layer, whose rules already hold every folder below, that is the rule itself; for a
# rule that names only a few headers of a folder (the front end's) the text check of
# LayerIncludes.sh says which ones.
set -eu
root=$(cd "$1" && pwd)
tree=$(cd "$2" && pwd)
rules=$3
mode=$4
project=$(cd "$root" && find . -mindepth 1 -maxdepth 1 -type d ! -name '.*' ! -name 'build*' |
    sed 's,^\./,,' | sort | tr '\n' ' ')

# One record per object, in the form Ninja prints it: the object on a line of its own, then
# each file it read indented, its source first. Paths relative to the tree.
records() {
    if [ "$mode" = --ninja ]; then
        (cd "$tree" && "$1" -t deps)
    else
        find "$tree" -name '*.o.d' -type f | while read -r depfile; do
            awk '
                # The first rule of the file is the object: continuations joined, escaped
                # blanks kept inside their path.
                { text = text $0 }
                /\\$/ { sub(/\\$/, "", text); text = text " "; next }
                { exit }
                END {
                    gsub(/\\ /, "\001", text)
                    gsub(/\$\$/, "$", text)
                    n = split(text, word, /[ \t]+/)
                    first = 1
                    for (i = 1; i <= n; i++) {
                        if (word[i] == "") continue
                        gsub(/\001/, " ", word[i])
                        if (first) { sub(/:$/, "", word[i]); print word[i] ":"; first = 0 }
                        else if (word[i] != ":") print "    " word[i]
                    }
                    print ""
                }' "$depfile"
        done
    fi
}

if [ "$mode" = --ninja ]; then
    ninja=$5
else
    ninja=""
fi
out=$(records "$ninja" | awk -v root="$root" -v tree="$tree" -v project="$project" \
    -v rules="$rules" '
    function normal(path,    n, part, i, out, k, stack) {
        if (path !~ /^\//) path = tree "/" path
        n = split(path, part, "/")
        k = 0
        for (i = 1; i <= n; i++) {
            if (part[i] == "" || part[i] == ".") continue
            if (part[i] == "..") { if (k > 0) k--; continue }
            stack[++k] = part[i]
        }
        out = ""
        for (i = 1; i <= k; i++) out = out "/" stack[i]
        return out
    }
    # The path in the project (a folder of the root first) or "" for a file outside it; the
    # build tree first, since it may lie inside the root.
    function inProject(path,    rel, first) {
        if (index(path, tree "/") == 1) rel = substr(path, length(tree) + 2)
        else if (index(path, root "/") == 1) rel = substr(path, length(root) + 2)
        else return ""
        first = rel
        sub(/\/.*$/, "", first)
        return (first in top) ? rel : ""
    }
    function within(path, prefix) {
        return path == prefix || index(path, prefix "/") == 1
    }
    function isQt(path) {
        return path ~ /\/(qt5|qt6|Qt[A-Za-z0-9]*)\//
    }
    # The rule of a file: the longest rule folder that holds it.
    function ruleOf(rel,    r, best) {
        best = 0
        for (r = 1; r <= nrules; r++)
            if (within(rel, folder[r]) && (best == 0 || length(folder[r]) > length(folder[best])))
                best = r
        return best
    }
    BEGIN {
        m = split(project, p, " ")
        for (i = 1; i <= m; i++) top[p[i]] = 1
        nrules = 0
        while ((getline line < rules) > 0) {
            if (line ~ /^#/ || line !~ /[^ \t]/) continue
            n = split(line, w, /[ \t]+/)
            r = ++nrules
            folder[r] = w[1]
            qt[r] = 0
            count[r] = 0
            allow[r, ++count[r]] = w[1]
            for (i = 2; i <= n; i++) {
                if (w[i] == "--qt") qt[r] = 1
                else if (w[i] == "--skip") i++
                else if (w[i] != "") allow[r, ++count[r]] = w[i]
            }
        }
        close(rules)
        # What each rule reaches: its allowed prefixes, and what every rule inside them allows,
        # until nothing is added.
        grew = 1
        while (grew) {
            grew = 0
            for (r = 1; r <= nrules; r++)
                for (i = 1; i <= count[r]; i++)
                    for (g = 1; g <= nrules; g++) {
                        if (!within(folder[g], allow[r, i])) continue
                        if (qt[g] && !qt[r]) { qt[r] = 1; grew = 1 }
                        for (j = 1; j <= count[g]; j++) {
                            seen = 0
                            for (k = 1; k <= count[r]; k++)
                                if (within(allow[g, j], allow[r, k])) { seen = 1; break }
                            if (!seen) { allow[r, ++count[r]] = allow[g, j]; grew = 1 }
                        }
                    }
        }
    }
    /^[^ \t]/ { object = $1; sub(/:$/, "", object); rule = -1; next }
    /^[ \t]+[^ \t]/ {
        path = normal($1)
        if (rule == -1) {
            # The source: an object of a source that is gone (an old record) is left out, and
            # so is one outside every rule (a generated string table, say).
            source = inProject(path)
            rule = 0
            if (source != "" && (getline probe < path) >= 0) {
                close(path)
                rule = ruleOf(source)
            }
            records++
            next
        }
        if (rule == 0) next
        rel = inProject(path)
        wrong = 0
        if (rel == "") {
            # Qt once an object: its first header says enough.
            if (!qt[rule] && isQt(path) && !((source, "Qt") in told)) {
                told[source, "Qt"] = 1
                wrong = 1
                rel = path
            }
        } else {
            ok = 0
            for (i = 1; i <= count[rule]; i++)
                if (within(rel, allow[rule, i])) { ok = 1; break }
            wrong = !ok
        }
        if (wrong && !((source, rel) in told)) {
            told[source, rel] = 1
            print source " read " rel
        }
    }
    END { if (records == 0) print "no objects with their dependencies: build the tree first" }')
if [ -n "$out" ]; then
    echo "objects read what lies above their folder or beside it ($rules):"
    printf '%s\n' "$out"
    exit 1
fi
