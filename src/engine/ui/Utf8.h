// UTF-8 to code points and back, for interface texts. Decoding never fails:
// every byte that does not start a well-formed sequence (stray continuation
// bytes, truncated or overlong sequences, surrogates, values past U+10FFFF)
// becomes one U+FFFD, and decoding carries on with the next byte.
#pragma once

#include <string>
#include <string_view>

namespace engine::ui {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

[[nodiscard]] std::u32string decodeUtf8(std::string_view text);
// Code points that cannot be encoded (surrogates, past U+10FFFF) are written as U+FFFD.
[[nodiscard]] std::string encodeUtf8(std::u32string_view text);

} // namespace engine::ui
