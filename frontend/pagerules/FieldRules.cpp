// Field fit, field names and the messages of refused values.
#include "frontend/pagerules/FieldRules.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace ruv::pagerules {

namespace {

// Every occurrence of a placeholder (ASCII letters in any case) replaced.
void replaceAll(std::string& text, std::string_view token, std::string_view replacement) {
    // The casts matter because toupper is undefined for negative values, and the tokens searched
    // here contain \xA7, which is negative where char is signed.
    const auto same = [](char a, char b) {
        return std::toupper(static_cast<unsigned char>(a)) ==
               std::toupper(static_cast<unsigned char>(b));
    };
    for (auto at = text.begin();;) {
        at = std::search(at, text.end(), token.begin(), token.end(), same);
        if (at == text.end()) {
            return;
        }
        // The position is kept as an offset because replace invalidates the iterators. The search
        // resumes behind the inserted text, so a replacement that contains the token is not
        // expanded again.
        const auto offset = at - text.begin();
        text.replace(at, at + static_cast<std::ptrdiff_t>(token.size()), replacement);
        at = text.begin() + offset + static_cast<std::ptrdiff_t>(replacement.size());
    }
}

// Strips blanks, tabs and the characters in also from both ends, never from the middle: "E = "
// with "=:" gives "E". A text made up of such characters alone gives an empty string.
std::string trimmed(std::string_view text, std::string_view also = {}) {
    const auto drop = [also](char c) {
        return c == ' ' || c == '\t' || also.find(c) != std::string_view::npos;
    };
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && drop(text[first])) {
        ++first;
    }
    while (last > first && drop(text[last - 1])) {
        --last;
    }
    return std::string(text.substr(first, last - first));
}

std::string formatted(std::string text, std::string_view field) {
    replaceAll(text, "%s", field);
    return text;
}

} // namespace

// The test for width <= 0 comes first, so a negative width never reaches the cast, where it would
// become a huge limit. The length is counted in bytes.
bool FitsField(std::string_view text, int32_t width) {
    return width <= 0 || text.size() <= static_cast<std::size_t>(width);
}

std::string ShownInField(std::string text, int32_t width) {
    return FitsField(text, width) ? text : OverflowMark(width);
}

// Splits the caption at the value marker. "E = ", a marker and " MPa, modulo elastico" give "E
// (modulo elastico)": what stands between the marker and the first comma is dropped. Without a
// comma the whole rest is the description, here "E (MPa)".
std::string FieldName(std::string caption, const std::string& unitSymbol) {
    // Both placeholders begin with the same two characters as the value marker, so they must be
    // gone before the search for it below.
    replaceAll(caption, "[\xA7UDM]", unitSymbol);
    replaceAll(caption, "[\xA7N]", " ");
    replaceAll(caption, "\r\n", " "); // a heading as the grid shows it
    const std::size_t marker = caption.find("[\xA7");
    // Without a marker the position is npos, so the whole caption becomes the label and the
    // description stays empty.
    std::string label = trimmed(caption.substr(0, marker), "=:");
    std::string description;
    if (marker != std::string::npos) {
        const std::size_t close = caption.find(']', marker);
        // A marker that is never closed leaves no description.
        const std::string rest = close == std::string::npos ? "" : caption.substr(close + 1);
        const std::size_t comma = rest.find(',');
        description = trimmed(comma == std::string::npos ? rest : rest.substr(comma + 1));
    }
    if (label.empty()) {
        return description;
    }
    return description.empty() ? label : label + " (" + description + ")";
}

std::string RefusalMessage(const InputDescriptor& descriptor, int32_t item,
                           std::string_view fieldName, Refusal reason) {
    return RefusalMessage(ItemWord(descriptor, inputword::ItemTypes, item),
                          ItemWord(descriptor, inputword::ItemWidths, item), fieldName, reason);
}

std::string RefusalMessage(int32_t type, int32_t width, std::string_view fieldName,
                           Refusal reason) {
    const bool real = IsRealType(type);
    // Used for empty and malformed values; the other two reasons state their own limits instead.
    const std::string expected =
        real ? "Scrivere un numero, con la virgola o il punto per i decimali (ad esempio 2,5)."
             : "Scrivere un numero intero (ad esempio 12).";
    std::string text;
    switch (reason) {
    case Refusal::Empty:
        text = formatted("ATTENZIONE! Nessun valore nel campo \"%s\".\n", fieldName) + expected;
        break;
    case Refusal::OutOfRange: {
        // One byte gives -128 to 127 and two bytes -32768 to 32767; any other size gets the 32-bit
        // limits.
        const int32_t bytes = CellValueBytes(type);
        const long long low = bytes == 1 ? INT8_MIN : bytes == 2 ? INT16_MIN : INT32_MIN;
        const long long high = bytes == 1 ? INT8_MAX : bytes == 2 ? INT16_MAX : INT32_MAX;
        text = formatted("ATTENZIONE! Valore fuori dai limiti nel campo \"%s\".\n", fieldName) +
               "Scrivere un numero intero da " + std::to_string(low) + " a " +
               std::to_string(high) + ".";
        break;
    }
    case Refusal::TooLong:
        text = formatted("ATTENZIONE! Valore troppo grande per il campo \"%s\".\n", fieldName) +
               "Il numero, come viene mostrato, deve stare in " + std::to_string(width) +
               " caratteri.";
        break;
    case Refusal::NotANumber:
    case Refusal::None:
        text = formatted("ATTENZIONE! Valore non valido nel campo \"%s\".\n", fieldName) + expected;
        break;
    }
    return text;
}

namespace {
// Only ASCII counts, so an accented letter is never picked and, in the word test below, the letter
// after it counts as a word start.
bool isMnemonicCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
char folded(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
// The letter a caption marks itself ("&&" is a plain ampersand), 0 when none.
char ownMnemonic(const std::string& caption) {
    // A single ampersand at the very end has nothing to mark and is ignored.
    for (std::size_t k = 0; k + 1 < caption.size(); ++k) {
        if (caption[k] == '&') {
            if (caption[k + 1] != '&') {
                return folded(caption[k + 1]);
            }
            // Steps over the second half of the pair, so "&&&x" still yields x.
            ++k;
        }
    }
    return 0;
}
} // namespace

std::vector<int32_t> ChooseMnemonics(const std::vector<std::string>& captions, std::string taken) {
    for (char& c : taken) {
        c = folded(c);
    }
    // The marked letters of all captions are collected before any choice is made; otherwise an
    // early caption could take a letter that a later one marks itself.
    for (const std::string& caption : captions) {
        if (const char own = ownMnemonic(caption)) {
            taken += own;
        }
    }
    // Holds taken by reference, so letters added in the loop below are refused for the captions
    // that follow. "Apri" and "Annulla" with nothing taken give 0 and 1: A is gone, so the second
    // falls back to n.
    const auto free = [&taken](char c) {
        return isMnemonicCharacter(c) && taken.find(folded(c)) == std::string::npos;
    };
    std::vector<int32_t> chosen;
    chosen.reserve(captions.size());
    for (const std::string& caption : captions) {
        int32_t at = -1;
        if (caption.find('&') == std::string::npos) {
            for (std::size_t k = 0; k < caption.size() && at < 0; ++k) {
                const bool wordStart = k == 0 || !isMnemonicCharacter(caption[k - 1]);
                if (wordStart && free(caption[k])) {
                    at = static_cast<int32_t>(k);
                }
            }
            for (std::size_t k = 0; k < caption.size() && at < 0; ++k) {
                if (free(caption[k])) {
                    at = static_cast<int32_t>(k);
                }
            }
        }
        if (at >= 0) {
            taken += folded(caption[static_cast<std::size_t>(at)]);
        }
        // One entry is pushed for each caption, -1 included, so the results keep the indexes of
        // captions.
        chosen.push_back(at);
    }
    return chosen;
}

} // namespace ruv::pagerules
