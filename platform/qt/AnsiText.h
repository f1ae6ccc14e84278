// Conversions between Qt's texts and the program's 8-bit texts, which are Windows-1252
// bytes (file names reach the system as UTF-8).
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace ruv::qt {

QString FromAnsi(std::string_view bytes);
// Characters the code page cannot spell become '?'; exact is false then.
std::string ToAnsi(const QString& text, bool* exact = nullptr);

// A path chosen in a dialog or dropped on a window, as the data layer's 8-bit file name;
// false when the code page cannot spell it (the name would name another file).
bool PathToAnsi(const QString& path, std::string& name);
// An 8-bit file name as a path for Qt's file functions.
QString PathFromAnsi(std::string_view name);

} // namespace ruv::qt
