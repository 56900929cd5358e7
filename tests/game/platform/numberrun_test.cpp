// NumberRun: a number shown in a text rolls to a new value over 0.1 s, never
// below 0, and a new roll starts from the number on display.
#include "game/platform/NumberRun.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::GameObject;

class NumberRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* o = GameObject::create("power");
        text = o->addComponent<engine::ui::Text>();
        text->setText("120");
        run = o->addComponent<NumberRun>();
        te.steps(1);
    }

    int shown() const { return std::stoi(text->text()); }
    // The numbers shown over the next frames (one fixed step each).
    std::vector<int> watch(int frames) {
        std::vector<int> out;
        for (int i = 0; i < frames; ++i) {
            te.steps(1);
            out.push_back(shown());
        }
        return out;
    }

    testsupport::TestEngine te;
    engine::ui::Text* text = nullptr;
    NumberRun* run = nullptr;
};

TEST_F(NumberRunTest, StartsFromTheNumberInItsText) {
    EXPECT_EQ(run->theText.get(), text);
    EXPECT_EQ(run->theNum, 120);
    EXPECT_EQ(text->text(), "120");
}

TEST_F(NumberRunTest, RollsToTheNewValueInATenthOfASecond) {
    run->changeNum(250);
    const std::vector<int> seen = watch(8);
    // On the way it shows numbers between the two, rising.
    EXPECT_GT(seen[1], 120);
    EXPECT_LT(seen[1], 250);
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_GE(seen[i], seen[i - 1]);
    EXPECT_EQ(seen.back(), 250);
    EXPECT_EQ(text->text(), "250");
}

TEST_F(NumberRunTest, NegativeValuesRollToZero) {
    for (int target : {-5, -100000}) {
        SCOPED_TRACE(target);
        run->changeNum(40);
        watch(8);
        run->changeNum(target);
        watch(8);
        EXPECT_EQ(text->text(), "0");
    }
}

TEST_F(NumberRunTest, ANewRollStartsFromTheNumberOnDisplay) {
    run->changeNum(1000);
    watch(2);
    const int midway = shown();
    ASSERT_GT(midway, 120);
    ASSERT_LT(midway, 1000);

    run->changeNum(10);
    const std::vector<int> seen = watch(8);
    // Down from where it was, never back up toward the old target.
    EXPECT_LE(seen.front(), midway);
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_LE(seen[i], seen[i - 1]);
    EXPECT_EQ(seen.back(), 10);
    watch(10);
    EXPECT_EQ(text->text(), "10"); // the first roll is over for good
}

} // namespace
