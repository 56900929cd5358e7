// The pointing hand: a tapping hand swaps its pictures in place every 0.5 s
// and 0.3 s; a gliding hand fades in at its start in 0.5 s, slides to its end
// in 0.8 s and jumps back; both keep going while the game is paused, and stop
// for good once they are found hidden.
#include "game/tutorial/handMove.h"

#include "engine/core/GameObject.h"
#include "engine/time/Clock.h"
#include "engine/ui/Image.h"
#include "support/UiTestSupport.h"

namespace {

using engine::GameObject;
using engine::ui::Sprite;

class HandTest : public uitest::UiTest {
protected:
    const Sprite rest{nullptr, {1, 0, 8, 8}};
    const Sprite press{nullptr, {2, 0, 8, 8}};
    engine::ui::Image* image = nullptr;
    handMove* hand = nullptr;

    void make(bool isStatic) {
        auto* canvas = makeCanvas();
        GameObject* o = element("guideHand", &canvas->gameObject(), uitest::centered({0, 0}, {60, 60}));
        image = o->addComponent<engine::ui::Image>();
        hand = o->addComponent<handMove>();
        hand->isStatic = isStatic;
        hand->initPic = rest;
        hand->clickPic = press;
        hand->startPos = {-100, 20};
        hand->endPos = {100, 20};
    }
    void TearDown() override {
        engine::Time::setTimeScale(1.0f);
        UiTest::TearDown();
    }
    // Frames of 0.02 s until t seconds have passed since the test began.
    void until(float seconds) {
        while (elapsed_ + 0.01f < seconds) {
            frame();
            elapsed_ += 0.02f;
        }
    }
    float elapsed_ = 0.0f;
    glm::vec2 pos() const { return hand->gameObject().rectTransform().anchoredPosition; }
    bool showing(const Sprite& s) const { return image->sprite() == s; }
};

TEST_F(HandTest, ATappingHandSwapsItsPicturesInPlace) {
    make(true);
    engine::Time::setTimeScale(0.0f); // a paused game does not stop it
    until(0.02f);                     // the first frame starts it
    const glm::vec2 at = pos();
    EXPECT_TRUE(showing(rest));
    EXPECT_FLOAT_EQ(image->color().a, 1.0f);
    until(0.48f);
    EXPECT_TRUE(showing(rest));
    until(0.50f); // 0.5 s resting
    EXPECT_TRUE(showing(press));
    until(0.78f);
    EXPECT_TRUE(showing(press));
    until(0.80f); // 0.3 s pressing, and round again
    EXPECT_TRUE(showing(rest));
    until(1.28f);
    EXPECT_TRUE(showing(rest));
    until(1.30f);
    EXPECT_TRUE(showing(press));
    EXPECT_EQ(pos(), at);
    EXPECT_FLOAT_EQ(image->color().a, 1.0f);
}

TEST_F(HandTest, AGlidingHandFadesInAtItsStartThenSlidesToItsEnd) {
    make(false);
    until(0.02f);
    EXPECT_EQ(pos(), hand->startPos);
    EXPECT_TRUE(showing(rest));
    EXPECT_LT(image->color().a, 0.1f);
    until(0.26f);
    EXPECT_GT(image->color().a, 0.2f);
    EXPECT_LT(image->color().a, 1.0f);
    until(0.48f);
    EXPECT_TRUE(showing(rest));
    EXPECT_EQ(pos(), hand->startPos);
    until(0.50f); // faded in over 0.5 s, now pressing and sliding
    EXPECT_FLOAT_EQ(image->color().a, 1.0f);
    EXPECT_TRUE(showing(press));
    until(0.90f);
    EXPECT_GT(pos().x, hand->startPos.x);
    EXPECT_LT(pos().x, hand->endPos.x);
    until(1.28f);
    EXPECT_NEAR(pos().x, hand->endPos.x, 1.0f);
    EXPECT_TRUE(showing(press));
    until(1.30f); // 0.8 s sliding, then back at the start, faded out, resting
    EXPECT_EQ(pos(), hand->startPos);
    EXPECT_TRUE(showing(rest));
    EXPECT_LT(image->color().a, 0.01f);
}

TEST_F(HandTest, AHandFoundHiddenStopsForGood) {
    make(true);
    until(0.2f);
    hand->gameObject().setActive(false);
    t.seconds(1.0f);
    EXPECT_FALSE(hand->looping());
    hand->gameObject().setActive(true);
    const bool wasPressing = showing(press);
    t.seconds(2.0f);
    EXPECT_FALSE(hand->looping());
    EXPECT_EQ(showing(press), wasPressing); // no more swaps
}

} // namespace
