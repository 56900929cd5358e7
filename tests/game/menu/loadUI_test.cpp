// The loading screen: the bar's climb, the agreement on a first and a later
// run, the check box, refusing, and the menu scene let in only at the end.
#include "MenuTestSupport.h"

#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "game/menu/loadUI.h"

namespace {

using engine::GameObject;

class LoadUITest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // A stand-in menu scene, so the loading screen has something to load.
        t.engine.scenes().registerScene("mainScene",
                                        [](engine::Scene&) { GameObject::create("menuMarker"); });
    }

    // The loading screen's objects: the bar and the agreement panel with its
    // check box (tick first) and agree button.
    loadUI* build() {
        t.engine.beginConstruction();
        GameObject* root = GameObject::create("loadRoot");
        GameObject* bar = GameObject::create("process", root);
        GameObject* panel = GameObject::create("agreeMent", root);
        GameObject* kuang = GameObject::create("kuang", panel);
        GameObject::create("gou", kuang);
        GameObject::create("agreen", panel)->addComponent<engine::ui::Button>();
        panel->setActive(false);
        auto* load = root->addComponent<loadUI>();
        load->process = bar;
        load->agreeMent = panel;
        t.engine.endConstruction();
        return load;
    }

    [[nodiscard]] bool onMenu() {
        engine::Scene* s = t.engine.scenes().activeScene();
        return s && s->name() == "mainScene";
    }
};

TEST_F(LoadUITest, BarPlacementIsTruncatedToWholeUnits) {
    loadUI* load = build();
    struct Case {
        int percent;
        float x;
    };
    for (const Case& c :
         {Case{0, 0}, Case{1, 6}, Case{33, 207}, Case{50, 315}, Case{99, 623}, Case{100, 630}}) {
        load->SetLoadingPercentage(c.percent);
        EXPECT_EQ(load->process->rectTransform().anchoredPosition, glm::vec2(c.x, 0.0f)) << c.percent;
    }
}

TEST_F(LoadUITest, FirstRunFillsTheBarAndWaitsForTheAgreement) {
    loadUI* load = build();
    frame();
    EXPECT_FALSE(load->agreed);
    EXPECT_TRUE(load->agreeMent->activeSelf());
    // Services came up on creation: the tables are loaded.
    EXPECT_TRUE(soliderDataManager::Instance);

    int last = load->shownPercentage();
    int frames = 0;
    while (load->shownPercentage() < 100 && frames < 500) {
        frame();
        ++frames;
        const int now = load->shownPercentage();
        EXPECT_GE(now, last);
        EXPECT_LE(now - last, 1) << "more than one percent in a frame";
        last = now;
    }
    EXPECT_GE(frames, 99);
    EXPECT_EQ(load->shownPercentage(), 100);
    EXPECT_EQ(load->process->rectTransform().anchoredPosition.x, 630.0f);

    // Full, but no agreement: the loading screen stays.
    t.steps(60);
    EXPECT_FALSE(onMenu());
    EXPECT_EQ(load->shownPercentage(), 100);
    EXPECT_EQ(hostCalls("agreeEvent"), 0);
    EXPECT_FALSE(engine::storage::settings().hasKey("agreed"));

    load->agreenBtn();
    EXPECT_FALSE(load->agreeMent->activeSelf());
    EXPECT_EQ(engine::storage::settings().getInt("agreed", 0), 1);
    t.steps(2);
    EXPECT_TRUE(onMenu());
}

TEST_F(LoadUITest, LaterRunSkipsThePanelAndOpensTheMenuWhenTheBarIsFull) {
    engine::storage::settings().setInt("agreed", 7); // any value counts
    loadUI* load = build();
    frame();
    EXPECT_TRUE(load->agreed);
    EXPECT_FALSE(load->agreeMent->activeSelf());
    EXPECT_EQ(hostCalls("agreeEvent"), 1);
    int frames = 1;
    while (!onMenu() && frames < 500) {
        frame();
        ++frames;
    }
    EXPECT_TRUE(onMenu());
    EXPECT_GE(frames, 100);
    EXPECT_LE(frames, 110);
}

TEST_F(LoadUITest, CheckBoxTogglesTheTickAndTheAgreeButton) {
    loadUI* load = build();
    frame();
    GameObject* tick = load->agreeMent->find("kuang")->child(0);
    auto* agree = load->agreeMent->find("agreen")->getComponent<engine::ui::Button>();
    ASSERT_TRUE(tick->activeSelf());
    for (bool ticked : {false, true, false, true}) {
        load->clickGou();
        EXPECT_EQ(tick->activeSelf(), ticked);
        EXPECT_EQ(agree->interactable(), ticked);
    }
}

TEST_F(LoadUITest, RefusingAsksTheHostToCloseAndKeepsThePanel) {
    loadUI* load = build();
    t.steps(150);
    load->NoAgreenBtn();
    EXPECT_EQ(hostCalls("CloseGame"), 1);
    t.steps(5);
    EXPECT_TRUE(load->agreeMent->activeSelf());
    EXPECT_FALSE(load->agreed);
    EXPECT_FALSE(onMenu());
}

} // namespace
