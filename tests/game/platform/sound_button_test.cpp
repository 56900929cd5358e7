// btnClickSound: a click of the button on its object plays the click sound on
// the sound manager's interface source; nothing else does.
#include "game/platform/btnClickSound.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "support/UiTestSupport.h"
#include "game/data/gameDataManager.h"
#include "game/platform/soundManager.h"

#include <vector>

namespace {

using engine::GameObject;
using engine::ui::Button;
using uitest::centered;

// Taps a 200 x 100 button on a canvas through simulated pointer input and checks what reaches the
// manager's UISource. SetUp builds the manager and a plain image, but leaves Button and
// btnClickSound to the tests, so that each can choose their order and lifetime. The current
// manager and the sound switch are static and outlive a test, so SetUp sets both and TearDown puts
// them back.
class ButtonSoundTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        engine::Audio::setHeadless(true);
        soundManager::current.reset();
        gameDataManager::sound = true;
        manager = GameObject::create("soundManager")->addComponent<soundManager>();
        std::vector<float> samples(4410, 0.1f); // 0.1 s
        manager->btnClick = engine::AudioClip::fromSamples(samples, 44100, "btnClick");
        canvas = makeCanvas();
        button = &image("button", canvas, centered({0, 0}, {200, 100}))->gameObject();
        inside = onScreen(*button);
        // The button reaches 100 to each side of its centre, so a point 300 to the right is clear
        // of it.
        outside = onScreen(*button, {300, 0});
    }
    void TearDown() override {
        soundManager::current.reset();
        gameDataManager::sound = false;
        UiTest::TearDown();
    }

    // The click sound started on the interface source during the last tap.
    bool clickSounded() const {
        // Both halves matter: the clip shows which sound was started, and isPlaying shows that it
        // was started and not merely assigned.
        return manager->UISource->clip() == manager->btnClick && manager->UISource->isPlaying();
    }
    // Clears the clip as well as stopping, because a clip left from an earlier tap would make the
    // later null checks fail without any new sound.
    void quiet() {
        manager->UISource->stop();
        manager->UISource->setClip(nullptr);
    }

    soundManager* manager = nullptr;
    engine::ui::Canvas* canvas = nullptr;
    GameObject* button = nullptr;
    glm::vec2 inside{0.0f}, outside{0.0f};
};

TEST_F(ButtonSoundTest, EveryClickOfTheButtonPlaysTheClickSound) {
    Button* b = button->addComponent<Button>();
    int clicks = 0;
    b->onClick().addListener([&] { ++clicks; });
    button->addComponent<btnClickSound>();
    frame();

    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        tap(inside);
        EXPECT_EQ(clicks, i);
        EXPECT_TRUE(clickSounded());
        quiet();
    }
    // No click, no sound: a tap elsewhere, a press dragged off, a disabled button.
    tap(outside);
    // Pressing inside and releasing outside must not count as a click, so neither the counter nor
    // the source may change.
    press(inside);
    release(outside);
    b->setInteractable(false);
    tap(inside);
    EXPECT_EQ(clicks, 2);
    // The last quiet() left the clip null, so null here means that none of the three attempts
    // since then started a sound.
    EXPECT_EQ(manager->UISource->clip(), nullptr);
}

TEST_F(ButtonSoundTest, TheButtonMayBeAddedAfterTheSoundComponent) {
    button->addComponent<btnClickSound>();
    button->addComponent<Button>();
    frame();
    tap(inside);
    EXPECT_TRUE(clickSounded());
}

TEST_F(ButtonSoundTest, RemovingTheComponentStopsTheSound) {
    button->addComponent<Button>();
    auto* sound = button->addComponent<btnClickSound>();
    frame();
    engine::destroy(sound);
    // Runs a frame after the destroy call so that the removal has taken effect before the tap.
    frame();
    tap(inside);
    EXPECT_EQ(manager->UISource->clip(), nullptr);
}

TEST_F(ButtonSoundTest, SoundOffOrNoManagerMeansSilence) {
    button->addComponent<Button>();
    button->addComponent<btnClickSound>();
    frame();
    gameDataManager::sound = false;
    tap(inside);
    EXPECT_EQ(manager->UISource->clip(), nullptr);

    gameDataManager::sound = true;
    // The manager pointer must not be used after this, so the last tap has no expectation: it
    // passes by completing.
    engine::destroy(&manager->gameObject());
    frame();
    tap(inside); // the click goes on without a manager
}

} // namespace
