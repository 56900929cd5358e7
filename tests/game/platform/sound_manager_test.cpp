// The sound manager: one instance that survives scene loads, its two sources,
// music and interface sounds on separate sources, and the sound switch that
// silences everything but closeBgm. Runs on silent (headless) audio, where a
// source plays for its clip's length on the real-time clock.
#include "game/platform/soundManager.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/scene/FindObjects.h"
#include "engine/scene/Scene.h"
#include "game/data/gameDataManager.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::GameObject;

// Calls soundManager's static functions and reads the outcome from the clip, volume and playing
// state of the sources. Clips are made here as constant samples at 44100 Hz, so 0.2 s becomes
// about 8820 samples, and the tests choose lengths and waits so that a looped, cut off or finished
// sound can be told apart by isPlaying alone. The fixture registers a scene that builds a manager
// on every load, while most tests build one directly with makeManager. The current manager and the
// sound switch are static, so they are reset around every test.
std::shared_ptr<AudioClip> makeClip(const std::string& name, float seconds) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * 44100.0f), 0.1f);
    return AudioClip::fromSamples(samples, 44100, name);
}

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Audio::setHeadless(true);
        // A manager left in current by an earlier test would make the one created here count as
        // the second, and the second removes itself.
        soundManager::current.reset();
        gameDataManager::sound = true;
        te.engine.scenes().registerScene("loadScene", [this](engine::Scene&) { makeManager(); });
        te.engine.scenes().registerScene("mainScene", [](engine::Scene&) { GameObject::create("menu"); });
    }
    void TearDown() override {
        soundManager::current.reset();
        gameDataManager::sound = false;
    }

    // A manager on its own root object, with the clips the scene would give it.
    soundManager* makeManager() {
        // The sources exist as soon as addComponent returns, but the clips are assigned only
        // afterwards, so music or a click must not be asked for before makeManager has returned.
        auto* m = GameObject::create("soundManager")->addComponent<soundManager>();
        m->mainBgm = mainBgm;
        m->battleBgm = battleBgm;
        m->btnClick = btnClick;
        m->Popup = popup;
        return m;
    }

    // Looked up afresh on every call, so it follows whichever manager is current. ui() and music()
    // go through it and need a living manager.
    soundManager* manager() const { return soundManager::current.get(); }
    AudioSource* ui() const { return manager()->UISource.get(); }
    AudioSource* music() const { return manager()->musicSource.get(); }

    testsupport::TestEngine te;
    // The lengths are part of the tests: music of 2 s is shorter than the 3 s wait in the loop
    // test, and the 1 s pop-up outlasts the waits that follow the 0.2 s click.
    std::shared_ptr<AudioClip> mainBgm = makeClip("mainBgm", 2.0f);
    std::shared_ptr<AudioClip> battleBgm = makeClip("battleBgm", 2.0f);
    std::shared_ptr<AudioClip> btnClick = makeClip("btnClick", 0.2f);
    std::shared_ptr<AudioClip> popup = makeClip("Popup", 1.0f);
};

TEST_F(SoundManagerTest, TheFirstManagerMakesItsTwoSourcesAndSurvivesSceneLoads) {
    te.engine.scenes().loadScene("loadScene");
    soundManager* first = manager();
    ASSERT_NE(first, nullptr);
    const std::vector<AudioSource*> sources = first->gameObject().getComponents<AudioSource>();
    ASSERT_EQ(sources.size(), 2u);
    // Component order is the order of creation, so this fixes that the interface source is made
    // first and the music source second.
    EXPECT_EQ(first->UISource.get(), sources[0]);
    EXPECT_EQ(first->musicSource.get(), sources[1]);
    // Being in the persistent scene is what keeps the object alive when loadScene replaces the
    // current scene.
    EXPECT_EQ(first->gameObject().scene(), &te.engine.scenes().persistentScene());

    soundManager::playMainBgm();
    te.engine.scenes().loadScene("mainScene");
    te.steps(2);
    ASSERT_TRUE(first->isAlive());
    EXPECT_EQ(manager(), first);
    EXPECT_TRUE(music()->isPlaying()); // music goes on across the change

    // Loading the first scene again makes a second manager, which removes itself.
    te.engine.scenes().loadScene("loadScene");
    // The step lets the second manager's removal finish before the objects are counted.
    te.steps(1);
    EXPECT_EQ(manager(), first);
    EXPECT_EQ(engine::findObjectsOfType<soundManager>(true).size(), 1u);
    // Two sources in total means that the second manager left none of its own behind.
    EXPECT_EQ(engine::findObjectsOfType<AudioSource>(true).size(), 2u);
    EXPECT_TRUE(music()->isPlaying());
    EXPECT_EQ(music()->clip(), mainBgm);
}

TEST_F(SoundManagerTest, SourcesPlacedOnTheObjectBeforehandAreNotUsed) {
    GameObject* holder = GameObject::create("soundManager");
    // Added before the manager, so a manager that looked for existing sources would pick this one
    // up.
    AudioSource* placed = holder->addComponent<AudioSource>();
    auto* m = holder->addComponent<soundManager>();
    EXPECT_NE(m->UISource.get(), placed);
    EXPECT_NE(m->musicSource.get(), placed);
    EXPECT_NE(m->UISource.get(), m->musicSource.get());
}

TEST_F(SoundManagerTest, MusicPlaysLoopedOnTheMusicSource) {
    makeManager();
    struct Case {
        const char* name;
        std::function<void()> play;
        std::shared_ptr<AudioClip> clip;
    };
    // The third row goes back to the menu clip, so the change is checked in both directions on the
    // same source.
    const std::vector<Case> cases = {
        {"menu", [] { soundManager::playMainBgm(); }, mainBgm},
        {"battle", [] { soundManager::playBattleBgm(); }, battleBgm},
        {"menu again", [] { soundManager::playMainBgm(); }, mainBgm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.play();
        EXPECT_EQ(music()->clip(), c.clip);
        EXPECT_TRUE(music()->loop());
        EXPECT_TRUE(music()->isPlaying());
        // A clip of 2 s played once would have ended a second before this wait does.
        te.seconds(3.0f); // longer than the clip: it loops
        EXPECT_TRUE(music()->isPlaying());
        EXPECT_FALSE(ui()->isPlaying());
    }
    // The menu music asked for while it plays keeps playing (from its beginning).
    soundManager::playMainBgm();
    EXPECT_TRUE(music()->isPlaying());
    EXPECT_EQ(music()->clip(), mainBgm);

    soundManager::closeBgm();
    EXPECT_FALSE(music()->isPlaying());
}

TEST_F(SoundManagerTest, ASecondInterfaceSoundCutsOffTheFirstButNotTheMusic) {
    makeManager();
    soundManager::playMainBgm();
    // Half volume differs from the 1.0 a new source has, so a playSound(clip) that set the volume
    // would show.
    ui()->setVolume(0.5f);

    soundManager::playSound(popup); // 1 s long
    EXPECT_EQ(ui()->clip(), popup);
    te.seconds(0.1f);
    soundManager::playSound(btnClick); // 0.2 s long
    EXPECT_EQ(ui()->clip(), btnClick);
    EXPECT_FLOAT_EQ(ui()->volume(), 0.5f); // the interface source keeps its volume
    // The pop-up began 0.4 s ago and would last 1 s, while the click began 0.3 s ago and lasts 0.2
    // s. Silence now is possible only if the click replaced the pop-up.
    te.seconds(0.3f);
    // Had the pop-up sound gone on, the source would still be sounding.
    EXPECT_FALSE(ui()->isPlaying());
    EXPECT_TRUE(music()->isPlaying());
    EXPECT_EQ(music()->clip(), mainBgm);
}

TEST_F(SoundManagerTest, SoundsOnAGivenSourceTakeTheGivenVolume) {
    makeManager();
    AudioSource* unit = GameObject::create("unit")->addComponent<AudioSource>();

    soundManager::playSound(popup, unit, 0.8f);
    EXPECT_EQ(unit->clip(), popup);
    EXPECT_FLOAT_EQ(unit->volume(), 0.8f);
    EXPECT_TRUE(unit->isPlaying());
    EXPECT_FALSE(ui()->isPlaying());

    // Leaving the volume out means 1.0, not the 0.8 that the previous call left on the source.
    soundManager::playSound(btnClick, unit);
    EXPECT_EQ(unit->clip(), btnClick);
    EXPECT_FLOAT_EQ(unit->volume(), 1.0f);
    te.seconds(0.3f);
    EXPECT_FALSE(unit->isPlaying()); // the second cut the first off

    // Has no expectation of its own: the call must simply return when the source is null.
    soundManager::playSound(popup, nullptr, 1.0f); // no source: nothing
}

TEST_F(SoundManagerTest, WithSoundOffOnlyCloseBgmHasAnEffect) {
    makeManager();
    AudioSource* unit = GameObject::create("unit")->addComponent<AudioSource>();
    // Started while sound is still on and with the battle clip, so that a playMainBgm that slipped
    // through below would show as a changed clip.
    soundManager::playBattleBgm();
    gameDataManager::sound = false;
    EXPECT_TRUE(music()->isPlaying()); // switching off does not stop the music by itself

    struct Case {
        const char* name;
        std::function<void()> op;
    };
    // Covers each way of starting a sound, with and without a source and a volume.
    const std::vector<Case> silent = {
        {"playMainBgm", [] { soundManager::playMainBgm(); }},
        {"playBattleBgm", [] { soundManager::playBattleBgm(); }},
        {"playSound(clip)", [this] { soundManager::playSound(btnClick); }},
        {"playSound(clip, source)", [&] { soundManager::playSound(btnClick, unit); }},
        {"playSound(clip, source, v)", [&] { soundManager::playSound(btnClick, unit, 0.3f); }},
    };
    for (const Case& c : silent) {
        SCOPED_TRACE(c.name);
        c.op();
        EXPECT_EQ(music()->clip(), battleBgm);
        EXPECT_TRUE(music()->isPlaying());
        EXPECT_EQ(ui()->clip(), nullptr);
        EXPECT_EQ(unit->clip(), nullptr);
        // The last row asks for 0.3, so an unchanged 1.0 shows that the switch is checked before
        // the volume is touched.
        EXPECT_FLOAT_EQ(unit->volume(), 1.0f);
    }

    // The switch is still off here, so stopping the music must not depend on it.
    soundManager::closeBgm();
    EXPECT_FALSE(music()->isPlaying());
}

TEST_F(SoundManagerTest, WithoutAManagerEverythingIsSilent) {
    // SetUp cleared current and this test makes no manager, so each call has to cope with finding
    // none.
    soundManager::playMainBgm();
    soundManager::playBattleBgm();
    soundManager::closeBgm();
    soundManager::playSound(btnClick);
    // No source at all also shows that the calls do not create a manager on demand.
    EXPECT_EQ(engine::findObjectsOfType<AudioSource>(true).size(), 0u);
}

} // namespace
