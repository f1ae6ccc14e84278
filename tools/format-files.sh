# The C++ files that .clang-format governs: every one below the root, outside the build trees
# and hidden folders. Sourced by tools/format-check.sh and tools/format.sh.
ruv_format_files() {
    find . -type d \( -name '.?*' -o -path './build*' \) -prune -o -type f \( -name '*.h' -o \
        -name '*.hh' -o -name '*.hpp' -o -name '*.hxx' -o -name '*.inc' -o -name '*.inl' -o \
        -name '*.ipp' -o -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.cxx' \) \
        -print | sed 's,^\./,,' | sort
}

ruv_need_clang_format() {
    if ! command -v clang-format >/dev/null; then
        echo "clang-format is missing (apt-get install clang-format)" >&2
        exit 1
    fi
}
