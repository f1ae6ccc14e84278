// The default print font of text reports.
#include "core/PrintFont.h"
#include "core/Regions.h"

#include <cstring>

namespace ruv {

PrintFontRecord DefaultPrintFont() {
    PrintFontRecord font{};
    font.height = 100;
    font.weight = 400;
    font.charSet = 1;
    // The face name ends with a zero byte; the rest of the field holds blanks.
    constexpr char face[] = "Courier New";
    std::memset(font.faceName, ' ', sizeof font.faceName);
    std::memcpy(font.faceName, face, sizeof face);
    return font;
}

void PrintFontDefaults() {
    static_assert(sizeof(PrintFontRecord) == PrintFontBytes);
    const PrintFontRecord font = DefaultPrintFont();
    std::memcpy(Interface().printFont.data(), &font, sizeof font);
}

} // namespace ruv
