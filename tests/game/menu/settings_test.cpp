// The settings panel: each switch flips its setting, saves at once and redraws;
// both settings survive a restart (the store reopened and read again).
#include "MenuTestSupport.h"

#include "engine/ui/CanvasGroup.h"
#include "game/menu/setUI.h"

namespace {

using engine::GameObject;

class SettingsTest : public menutest::MenuTest {
protected:
    // A row as the scene builds it: "on" group, "off" group, knob.
    static GameObject* row(const char* name, GameObject* parent) {
        // The order of the children matters: expectRow finds them by index, with 0 for "on", 1 for
        // "off" and 2 for the knob. Another order here would make it read the wrong objects.
        GameObject* r = GameObject::create(name, parent);
        GameObject::create("onText", GameObject::create("on", r));
        GameObject::create("offText", GameObject::create("off", r));
        GameObject::create("knob", r);
        return r;
    }
    setUI* build() {
        // Both rows are assigned before endConstruction, so the component already holds them when
        // construction closes.
        t.engine.beginConstruction();
        GameObject* panel = GameObject::create("setUI");
        auto* s = panel->addComponent<setUI>();
        s->musicF = row("musicF", panel);
        s->soundF = row("soundF", panel);
        t.engine.endConstruction();
        return s;
    }
    // Checks the text inside each group, so exactly one of the two texts must be active. The knob
    // belongs at x = -32 when on and at 32 when off.
    static void expectRow(GameObject* r, bool on) {
        EXPECT_EQ(r->child(0)->child(0)->activeSelf(), on);
        EXPECT_EQ(r->child(1)->child(0)->activeSelf(), !on);
        EXPECT_NEAR(r->child(2)->rectTransform().anchoredPosition.x, on ? -32.0f : 32.0f, 1e-3f);
    }
    // A new run: the store reopened and the progress read again.
    void restart() {
        // Flipping both values in memory first means the checks after a restart can pass only if
        // getData puts the stored values back.
        gameDataManager::sound = !gameDataManager::sound;
        gameDataManager::Vibrate = !gameDataManager::Vibrate;
        openStore();
        gameDataManager::getData();
    }
};

TEST_F(SettingsTest, FreshInstallShowsBothOn) {
    gameDataManager::getData();
    setUI* s = build();
    t.seconds(0.3f);
    expectRow(s->musicF.get(), true);
    expectRow(s->soundF.get(), true);
}

TEST_F(SettingsTest, SwitchesFlipSaveAndSurviveARestart) {
    gameDataManager::getData();
    setUI* s = build();
    frame();
    struct Case {
        bool pressVibration, pressSound;
        bool vibrate, sound;
    };
    // Each case starts from the state the previous one left, so their order matters. From both on,
    // the pairs (vibration, sound) become off/on, off/off, on/on and on/off.
    for (const Case& c : {Case{true, false, false, true}, Case{false, true, false, false},
                          Case{true, true, true, true}, Case{false, true, true, false}}) {
        if (c.pressVibration) s->clickMusic();
        if (c.pressSound) s->clickSound();
        t.seconds(0.3f);
        EXPECT_EQ(gameDataManager::Vibrate, c.vibrate);
        EXPECT_EQ(gameDataManager::sound, c.sound);
        expectRow(s->musicF.get(), c.vibrate);
        expectRow(s->soundF.get(), c.sound);
        restart();
        EXPECT_EQ(gameDataManager::Vibrate, c.vibrate);
        EXPECT_EQ(gameDataManager::sound, c.sound);
    }
}

TEST_F(SettingsTest, OpeningShowsTheBannerAndClosingHidesIt) {
    gameDataManager::getData();
    setUI* s = build();
    frame();
    // Drops the calls made so far, so the final count of two covers one show and one hide.
    host->clearCalls();
    s->UIShow();
    t.seconds(0.4f);
    EXPECT_EQ(host->calls().back().args, std::vector<HostValue>{HostValue(true)});
    EXPECT_TRUE(s->gameObject().getComponent<engine::ui::CanvasGroup>() == nullptr ||
                s->gameObject().getComponent<engine::ui::CanvasGroup>()->blocksRaycasts());
    s->UIHide();
    // No time passes after UIHide, so the banner call must be made inside it.
    EXPECT_EQ(host->calls().back().args, std::vector<HostValue>{HostValue(false)});
    EXPECT_EQ(hostCalls("showBannerAd_ZUL"), 2);
}

} // namespace
