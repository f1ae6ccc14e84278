// Windows-1252 texts to and from QString through the program's own code-page table.
#include "platform/qt/AnsiText.h"

#include "platform/posix/Cp1252.h"

namespace ruv::qt {

// Converts both ways between QString and Windows-1252 bytes, one byte for each UTF-16 unit, so
// that a character outside the Basic Multilingual Plane gives two; the path pair adds no encoding
// of its own, but PathToAnsi refuses what ToAnsi would only approximate.
QString FromAnsi(std::string_view bytes) {
    const std::u16string units = posix::Cp1252ToUtf16(bytes);
    return QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
}

std::string ToAnsi(const QString& text, bool* exact) {
    const std::u16string units(reinterpret_cast<const char16_t*>(text.utf16()),
                               static_cast<std::size_t>(text.size()));
    std::string bytes;
    bytes.reserve(units.size());
    bool all = true;
    for (char16_t unit : units) {
        bool mapped = true;
        bytes.push_back(static_cast<char>(posix::UnitToCp1252(unit, &mapped)));
        all = all && mapped;
    }
    if (exact) {
        *exact = all;
    }
    return bytes;
}

bool PathToAnsi(const QString& path, std::string& name) {
    bool exact = false;
    std::string bytes = ToAnsi(path, &exact);
    // An embedded NUL would cut the name short in a C string, so it is refused even when exact;
    // name then keeps its old value.
    if (!exact || bytes.find('\0') != std::string::npos) {
        return false;
    }
    name = std::move(bytes);
    return true;
}

QString PathFromAnsi(std::string_view name) {
    return FromAnsi(name);
}

} // namespace ruv::qt
