/*
 * Converts between UTF-8 bytes and UTF-32 code points. Neither direction reports an error: what
 * cannot be converted becomes kReplacementCharacter. The decoder then moves on by a single byte
 * and tries again, so one broken sequence may yield several replacements.
 */
#include "engine/ui/Utf8.h"

#include <cstdint>

namespace engine::ui {

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    // Each step consumes at least one byte and adds one code point, so this capacity is enough.
    out.reserve(text.size());
    // Read as unsigned, since a plain char may be negative for bytes from 0x80 up and would break
    // the range tests.
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t b = s[i];
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        int extra = 0;
        char32_t cp = 0;
        // The smallest code point that needs this sequence length. It exposes overlong forms: E0
        // 80 80 decodes to 0, below 0x800, and is rejected.
        char32_t min = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
            cp = b & 0x1F;
            min = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            cp = b & 0x0F;
            min = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            cp = b & 0x07;
            min = 0x10000;
        } else { // continuation byte, 0xC0/0xC1 or 0xF5 and above
            out.push_back(kReplacementCharacter);
            ++i;
            continue;
        }
        // i + extra is the index of the sequence's last byte, so it has to be below n.
        if (i + static_cast<std::size_t>(extra) >= n) {
            // Not enough bytes left for the whole sequence.
            out.push_back(kReplacementCharacter);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const std::uint8_t c = s[i + static_cast<std::size_t>(k)];
            if ((c & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacementCharacter);
            // Skipping only the lead byte keeps a valid character behind it: C3 41 gives a
            // replacement, then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::string encodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) {
        // Surrogates and values past 0x10FFFF are swapped first, so the branches below only see
        // encodable code points.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementCharacter;
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            // The lead byte takes the bits above the low six: 0xE9 becomes C3 A9.
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

} // namespace engine::ui
