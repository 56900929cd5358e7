// The operating system's language by its English name, spelled as the usual
// language enumeration of game engines spells it ("ChineseSimplified",
// "ChineseTraditional", "English", "French", ..., "Unknown"). The command line
// can override it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine::platform {

// The override when one is set, otherwise the name of the user's first
// preferred locale ("Unknown" when the system reports none).
[[nodiscard]] std::string systemLanguageName();

// Replaces the system's answer until cleared with std::nullopt.
void setSystemLanguageOverride(std::optional<std::string> name);

// The name for an ISO 639 language code and an optional ISO 3166 country code
// (any case): "zh" is Simplified Chinese for CN, SG or no country and Traditional
// for TW, HK and MO; unknown codes give "Unknown".
[[nodiscard]] std::string languageNameFor(std::string_view language, std::string_view country);

} // namespace engine::platform
