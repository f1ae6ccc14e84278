#!/bin/sh
# Plants, in a copy of the model's library, an object that calls the analysis by a declaration
# of its own (the call no include rule can see), and fails unless the whole-library link of
# LayerLinks.sh refuses the copy, naming the call, while the same object links with the
# analysis beside it.
#   LayerLinksPlanted.sh CXX "LINK FLAGS" MODEL_LIBRARY ANALYSIS_LIBRARY [BELOW_MODEL...]
set -eu
here=$(dirname "$0")
cxx=$1
flags=$2
model=$3
analysis=$4
shift 4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/Orphan.cpp" <<'CPP'
namespace ruv {
void StartAnalysisLayer();
void OrphanStart() { StartAnalysisLayer(); }
} // namespace ruv
CPP
# shellcheck disable=SC2086
$cxx $flags -c -o "$work/Orphan.o" "$work/Orphan.cpp"
cp "$model" "$work/libplanted.a"
ar q "$work/libplanted.a" "$work/Orphan.o"
if ! sh "$here/LayerLinks.sh" "$cxx" "$flags" "$model" "$@" >"$work/clean"; then
    cat "$work/clean"
    echo "the model's library as built does not link whole"
    exit 1
fi
if sh "$here/LayerLinks.sh" "$cxx" "$flags" "$work/libplanted.a" "$@" >"$work/out"; then
    echo "a model object that calls the analysis links against what lies below the model"
    exit 1
fi
if ! grep -q StartAnalysisLayer "$work/out"; then
    cat "$work/out"
    echo "the failure does not name the call into the analysis"
    exit 1
fi
if ! sh "$here/LayerLinks.sh" "$cxx" "$flags" "$work/libplanted.a" "$analysis" "$@" >"$work/up"; then
    cat "$work/up"
    echo "the planted call does not link even with the analysis: it names no real routine"
    exit 1
fi
