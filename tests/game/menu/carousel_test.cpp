// The stage page's carousel: wrap-around in both directions, the three pages
// back at -520, 0 and +520 after any run of swipes, releases ignored while it
// moves; and the stage page's figures.
#include "MenuTestSupport.h"

#include "engine/ui/Text.h"
#include "game/data/soliderDataManager.h"
#include "game/menu/checkTouch.h"
#include "game/menu/checkUI.h"

#include <cmath>
#include <vector>

namespace {

using engine::GameObject;

class CarouselTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        gameDataManager::getData();
        gameDataManager::isEnglish = false;
        GameObject::create("gameData")->addComponent<soliderDataManager>();
        GameObject::create("stages")->addComponent<checkDataManager>();
    }
    // A stage page with its information block and a three-page carousel laid
    // out as the scene does it.
    checkTouch* build() {
        t.engine.beginConstruction();
        GameObject* pageObj = GameObject::create("CheckUI");
        page = pageObj->addComponent<checkUI>();
        GameObject* up = GameObject::create("UpFrame", pageObj);
        GameObject* levelF = GameObject::create("levelF", up);
        levelText = GameObject::create("text", levelF)->addComponent<engine::ui::Text>();
        GameObject* middleF = GameObject::create("middleF", up);
        request = GameObject::create("requestCE", middleF)->addComponent<engine::ui::Text>();
        own = GameObject::create("ceNum", middleF)->addComponent<engine::ui::Text>();
        page->UpFrame = up;
        GameObject* touch = GameObject::create("TouchF", pageObj);
        page->TouchF = touch;
        const float xs[3] = {0, 520, -520};
        for (float x : xs) {
            GameObject* p = GameObject::create("type", touch);
            p->rectTransform().anchoredPosition = {x, 12};
        }
        auto* c = touch->addComponent<checkTouch>();
        t.engine.endConstruction();
        return c;
    }
    void swipe(checkTouch* c, int dis) {
        c->touchDown(200);
        c->touchUp(dis > 0 ? 300.0f : 100.0f);
    }
    // Every page on its slot, the chosen one in the middle at full size.
    void expectSettled(checkTouch* c) {
        for (int i = 0; i < 3; ++i) {
            GameObject* p = c->gameObject().child(static_cast<std::size_t>(i));
            const float x = p->rectTransform().anchoredPosition.x;
            // Type i stands i - nowNum slots right of the middle, wrapping.
            const int slot = ((i - c->nowNum) % 3 + 4) % 3 - 1;
            EXPECT_NEAR(x, 520.0f * static_cast<float>(slot), 1e-2f) << "page " << i << " now " << c->nowNum;
            EXPECT_EQ(p->rectTransform().anchoredPosition.y, 12.0f);
            EXPECT_NEAR(p->transform().localScale().x, i == c->nowNum ? 1.0f : 0.9f, 1e-4f);
        }
    }

    checkUI* page = nullptr;
    engine::ui::Text* levelText = nullptr;
    engine::ui::Text* request = nullptr;
    engine::ui::Text* own = nullptr;
};

TEST_F(CarouselTest, WrapsAroundInBothDirections) {
    checkTouch* c = build();
    frame();
    EXPECT_EQ(c->nowNum, 0);
    swipe(c, +1); // to the right from type 0 shows type 2
    EXPECT_EQ(c->nowNum, 2);
    EXPECT_EQ(gameDataManager::LevelType, 2);
    t.seconds(0.5f);
    swipe(c, -1); // and back to the left shows type 0
    EXPECT_EQ(c->nowNum, 0);
    t.seconds(0.5f);
    swipe(c, -1);
    t.seconds(0.5f);
    swipe(c, -1);
    EXPECT_EQ(c->nowNum, 2);
    t.seconds(0.5f);
    swipe(c, -1); // left from type 2 shows type 0
    EXPECT_EQ(c->nowNum, 0);
}

TEST_F(CarouselTest, PagesEndOnTheirSlotsAfterAnyRunOfSwipes) {
    checkTouch* c = build();
    frame();
    t.seconds(0.5f);
    expectSettled(c);
    const std::vector<int> run = {-1, -1, -1, +1, -1, +1, +1, +1, +1, -1, -1, +1, -1, -1, -1, -1, +1};
    for (std::size_t k = 0; k < run.size(); ++k) {
        ASSERT_TRUE(c->canClick) << "swipe " << k;
        swipe(c, run[k]);
        t.seconds(0.5f);
        expectSettled(c);
    }
    EXPECT_EQ(gameDataManager::LevelType, c->nowNum);
    EXPECT_EQ(engine::storage::settings().getInt("LevelType", -1), c->nowNum);
}

TEST_F(CarouselTest, ReleasesWhileItMovesAreIgnored) {
    checkTouch* c = build();
    frame();
    swipe(c, -1);
    EXPECT_FALSE(c->canClick);
    t.seconds(0.2f);
    swipe(c, -1);
    swipe(c, +1);
    EXPECT_EQ(c->nowNum, 1);
    t.seconds(0.3f);
    EXPECT_TRUE(c->canClick);
    expectSettled(c);
    // A tap without movement brings the next type.
    c->touchDown(150);
    c->touchUp(150);
    EXPECT_EQ(c->nowNum, 2);
}

TEST_F(CarouselTest, StagePageShowsTheStageAndBothCombatPowers) {
    build();
    gameDataManager::Level = {3, 1, 1};
    frame();
    page->showLevel(0);
    EXPECT_EQ(levelText->text(), "关卡  3");
    const int level3 = checkDataManager::Instance->data[2].soilderlevel;
    EXPECT_EQ(request->text(), std::to_string(static_cast<int>(std::pow(2, level3 - 1)) * 100));

    gameDataManager::isEnglish = true;
    gameDataManager::Level = {3, 12, 1};
    page->showLevel(1);
    EXPECT_EQ(levelText->text(), "Level  12");

    // A stage number past the end of the table shows the last stage's figure.
    gameDataManager::Level = {3, 1, 100000};
    page->showLevel(2);
    const int last = checkDataManager::Instance->data.back().soilderlevel;
    EXPECT_EQ(request->text(), std::to_string(static_cast<int>(std::pow(2, last - 1)) * 100));
}

TEST_F(CarouselTest, OwnPowerIsTheMeanOverOwnedQueueSlots) {
    build();
    frame();
    auto& types = soliderDataManager::Instance->data;
    for (auto& s : types)
        s.ISGet = 0;
    types[0].ISGet = 1;
    types[0].CE = 100.9f;
    types[1].ISGet = 1;
    types[1].CE = 400;
    types[2].CE = 5000; // not owned
    struct Case {
        std::vector<int> queue;
        int power;
    };
    const std::vector<Case> cases = {
        {{1, 2, 0, 0, 0}, 250}, // (100 + 400) / 2
        {{2, 2, 1, 0, 0}, 300}, // a type twice counts twice: 900 / 3
        {{3, 0, 0, 0, 0}, 0},   // unowned only
        {{0, 0, 0, 0, 0}, 0},   // empty
        {{1, 3, 0, 0, 0}, 100}, // the unowned slot does not count
    };
    for (const Case& c : cases) {
        gameDataManager::BattleQueue = c.queue;
        EXPECT_EQ(soliderDataManager::queueCombatPower(), c.power);
        page->UIShow();
        EXPECT_EQ(own->text(), std::to_string(c.power));
    }
}

} // namespace
