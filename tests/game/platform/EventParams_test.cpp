/*
 * Checks the JSON text built from the event parameters: compact, with keys in a fixed order and
 * empty fields kept as empty strings.
 */
#include "game/platform/EventParams.h"

#include <gtest/gtest.h>

namespace {

TEST(EventParams, CompactJsonInDeclarationOrder) {
    struct Row {
        EventParams params;
        std::string json;
    };
    const Row rows[] = {
        {{"mainUI", "addCoin_video", "1"}, R"({"page":"mainUI","btn_name":"addCoin_video","btn_type":"1"})"},
        {{"", "", ""}, R"({"page":"","btn_name":"","btn_type":""})"},
        // Texts go out as UTF-8; quotes, backslashes and control characters are escaped.
        {{"关卡", "say \"hi\"", "a\\b\n"}, R"({"page":"关卡","btn_name":"say \"hi\"","btn_type":"a\\b\n"})"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.params.toJson(), r.json);
}

TEST(EventParams, NowLevelPayload) {
    EXPECT_EQ(EventParams_3{"12"}.toJson(), R"({"NowLevel":"12"})");
    EXPECT_EQ(EventParams_3{}.toJson(), R"({"NowLevel":""})");
}

TEST(EventParams, TextThatIsNotUtf8DoesNotStopTheReport) {
    // The byte FF cannot occur in UTF-8. It is replaced by EF BF BD, the encoding of the
    // replacement character U+FFFD, and the rest of the text is kept.
    const std::string json = EventParams{"bad\xff", "x", "1"}.toJson();
    EXPECT_EQ(json, "{\"page\":\"bad\xEF\xBF\xBD\",\"btn_name\":\"x\",\"btn_type\":\"1\"}");
}

} // namespace
