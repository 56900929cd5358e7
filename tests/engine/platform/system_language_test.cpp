// The system language by name: locale codes to names, and the override the
// command line sets.
#include "engine/platform/SystemLanguage.h"

#include <gtest/gtest.h>

namespace {

using engine::platform::languageNameFor;

// Maps language and region codes to English language names through languageNameFor, then swaps the
// system's own answer for a chosen name through setSystemLanguageOverride. The mapping cases share
// nothing and can run in any order. The override stays in force after the call that sets it, so
// the last test has to clear it before it ends.
TEST(SystemLanguage, ChineseDependsOnTheRegion) {
    EXPECT_EQ(languageNameFor("zh", "CN"), "ChineseSimplified");
    EXPECT_EQ(languageNameFor("zh", "SG"), "ChineseSimplified");
    EXPECT_EQ(languageNameFor("zh", ""), "ChineseSimplified");
    EXPECT_EQ(languageNameFor("zh", "TW"), "ChineseTraditional");
    EXPECT_EQ(languageNameFor("zh", "HK"), "ChineseTraditional");
    EXPECT_EQ(languageNameFor("zh", "MO"), "ChineseTraditional");
    // Case is ignored in both parts: "tw" must still count as Taiwan and not drop to Simplified,
    // the answer for a missing region.
    EXPECT_EQ(languageNameFor("ZH", "tw"), "ChineseTraditional");
}

TEST(SystemLanguage, OtherLanguagesByTheirEnglishNames) {
    EXPECT_EQ(languageNameFor("en", "US"), "English");
    EXPECT_EQ(languageNameFor("en", ""), "English");
    EXPECT_EQ(languageNameFor("fr", "CA"), "French");
    EXPECT_EQ(languageNameFor("de", "DE"), "German");
    EXPECT_EQ(languageNameFor("ja", "JP"), "Japanese");
    EXPECT_EQ(languageNameFor("pt", "BR"), "Portuguese");
    EXPECT_EQ(languageNameFor("nb", "NO"), "Norwegian");
    EXPECT_EQ(languageNameFor("xx", ""), "Unknown");
    EXPECT_EQ(languageNameFor("", ""), "Unknown");
}

TEST(SystemLanguage, OverrideReplacesTheSystemAnswerUntilCleared) {
    engine::platform::setSystemLanguageOverride("English");
    EXPECT_EQ(engine::platform::systemLanguageName(), "English");
    engine::platform::setSystemLanguageOverride("ChineseSimplified");
    EXPECT_EQ(engine::platform::systemLanguageName(), "ChineseSimplified");
    // Without an override the name depends on the machine, so the check asks only that there is
    // one.
    engine::platform::setSystemLanguageOverride(std::nullopt);
    EXPECT_FALSE(engine::platform::systemLanguageName().empty());
}

} // namespace
