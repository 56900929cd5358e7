#include "engine/platform/SystemLanguage.h"

#include <SDL.h>

#include <cctype>
#include <utility>

namespace engine::platform {
namespace {

std::optional<std::string>& overrideName() {
    static std::optional<std::string> name;
    return name;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

struct LanguageEntry {
    const char* code;
    const char* name;
};

// ISO 639-1 codes (and a few older synonyms) of the languages the enumeration names.
constexpr LanguageEntry kLanguages[] = {
    {"af", "Afrikaans"},     {"ar", "Arabic"},        {"eu", "Basque"},        {"be", "Belarusian"},
    {"bg", "Bulgarian"},     {"ca", "Catalan"},       {"cs", "Czech"},         {"da", "Danish"},
    {"nl", "Dutch"},         {"en", "English"},       {"et", "Estonian"},      {"fo", "Faroese"},
    {"fi", "Finnish"},       {"fr", "French"},        {"de", "German"},        {"el", "Greek"},
    {"he", "Hebrew"},        {"iw", "Hebrew"},        {"hu", "Hungarian"},     {"is", "Icelandic"},
    {"id", "Indonesian"},    {"in", "Indonesian"},    {"it", "Italian"},       {"ja", "Japanese"},
    {"ko", "Korean"},        {"lv", "Latvian"},       {"lt", "Lithuanian"},    {"nb", "Norwegian"},
    {"nn", "Norwegian"},     {"no", "Norwegian"},     {"pl", "Polish"},        {"pt", "Portuguese"},
    {"ro", "Romanian"},      {"ru", "Russian"},       {"sh", "SerboCroatian"}, {"sr", "SerboCroatian"},
    {"hr", "SerboCroatian"}, {"bs", "SerboCroatian"}, {"sk", "Slovak"},        {"sl", "Slovenian"},
    {"es", "Spanish"},       {"sv", "Swedish"},       {"th", "Thai"},          {"tr", "Turkish"},
    {"uk", "Ukrainian"},     {"vi", "Vietnamese"},    {"hi", "Hindi"},
};

} // namespace

std::string languageNameFor(std::string_view language, std::string_view country) {
    const std::string lang = lower(language);
    if (lang == "zh") {
        const std::string where = lower(country);
        // Traditional script regions (and an explicit script tag where a
        // platform passes one in place of the country).
        if (where == "tw" || where == "hk" || where == "mo" || where == "hant") return "ChineseTraditional";
        // CN, SG, no country, and everything else: Simplified is the common default.
        return "ChineseSimplified";
    }
    for (const auto& e : kLanguages)
        if (lang == e.code) return e.name;
    return "Unknown";
}

void setSystemLanguageOverride(std::optional<std::string> name) {
    overrideName() = std::move(name);
}

std::string systemLanguageName() {
    if (overrideName()) return *overrideName();
    SDL_Locale* locales = SDL_GetPreferredLocales();
    std::string name = "Unknown";
    if (locales) {
        // The first preferred locale decides; the list ends with an empty entry.
        if (locales[0].language)
            name = languageNameFor(locales[0].language, locales[0].country ? locales[0].country : "");
        SDL_free(locales);
    }
    return name;
}

} // namespace engine::platform
