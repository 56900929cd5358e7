// Shared set-up for the card page tests: the menu test world (engine with
// input and interface events, a fresh data folder and settings store, the
// shipped tables, a recording host), a menu shell with a stand-in tutorial
// frame, and the real card page built by the scene content, opened the way
// the shell opens it. Pointer input goes through the interface event path.
#pragma once

#include "content/menu/CardPage.h"
#include "content/menu/GuideOverlays.h"
#include "content/menu/MenuKit.h"
#include "content/scenes/UiBuild.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "game/cards/cardPre.h"
#include "game/cards/cardUI.h"
#include "game/core/EventCenter.h"
#include "game/core/EventPermeate.h"
#include "game/data/LogiTool.h"
#include "game/data/gameDataManager.h"
#include "game/data/soliderDataManager.h"
#include "game/menu/MenuTestSupport.h"
#include "game/menu/mainUI.h"
#include "game/tutorial/guideManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace cardtest {

using engine::GameObject;

class CardPageTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        gameDataManager::getData();
        gameDataManager::isEnglish = false; // whatever this machine's language
        GameObject* s = GameObject::create("services");
        table = s->addComponent<soliderDataManager>();
        frame();
    }
    void TearDown() override {
        if (counting_) EventCenter::RemoveListener(EventType::GuideTest, this, "count");
        MenuTest::TearDown();
    }

    // A card not owned yet and sold for coins (the shipped table owns the
    // first three types: the tutorial moves the third into the queue).
    static void sellForCoins(soliderAttribute& r, float price) {
        r.ISGet = 0;
        r.Coin_lock = price;
        r.Video_lock = 0;
    }

    // The live record of a type index.
    soliderAttribute& type(int t) { return soliderDataManager::Instance->data[static_cast<std::size_t>(t)]; }

    // Builds the menu shell and the card page, and shows the page as the
    // shell does (its tab pressed once the menu has come up).
    cardUI* open() {
        build();
        show();
        return page;
    }
    // The menu shell and the card page, up to the moment the menu has come
    // up on the stage page.
    void build() {
        t.engine.beginConstruction();
        GameObject* canvas = GameObject::create("Canvas");
        canvas->addComponent<engine::ui::Canvas>();
        GameObject* root = GameObject::create("mainUI", canvas);
        root->addComponent<engine::ui::CanvasGroup>();
        menu = root->addComponent<mainUI>();
        page = content::menu::buildCardPage(root, menu);
        if (realOverlays) {
            GameObject* guide = content::uiStretched("GuideFrame", root);
            menu->GuideFrame = guide;
            content::menu::buildGuideOverlays(root, guide);
        } else {
            buildGuideFrame(root);
        }
        t.engine.endConstruction();
        t.seconds(0.5f); // the menu comes up on the stage page
    }
    // The card tab pressed: the page fades in and takes input.
    void show() {
        menu->changePage(0);
        t.seconds(0.6f);
    }

    // Destroys the menu, the page and the page's model studio.
    void closePage() {
        if (GameObject* studio = page->modelFrame ? page->modelFrame->parent() : nullptr) destroy(studio);
        destroy(page->gameObject().parent()->parent()); // the canvas
        frame();
        page = nullptr;
        menu = nullptr;
    }

    // A stand-in for the menu's tutorial overlays, over the page: children 2
    // and 3 hold the pass-through layer as their child 3, a dark layer over
    // the whole screen (shown only while its overlay is).
    void buildGuideFrame(GameObject* root) {
        GameObject* guide = content::uiStretched("GuideFrame", root);
        menu->GuideFrame = guide;
        for (int i = 0; i < 4; ++i) {
            GameObject* overlay = content::uiStretched("overlay" + std::to_string(i), guide);
            for (int k = 0; k < 3; ++k)
                GameObject::create("part" + std::to_string(k), overlay);
            GameObject* mask = content::uiStretched("maskClick", overlay);
            mask->addComponent<engine::ui::Image>()->setColor({0, 0, 0, 0.5f});
            mask->addComponent<EventPermeate>()->clickEvent = true;
            overlay->setActive(false);
        }
    }
    EventPermeate* overlayPass(int child) const {
        return menu->GuideFrame->child(static_cast<std::size_t>(child))
            ->child(3)
            ->getComponent<EventPermeate>();
    }

    // Counts GuideTest broadcasts from now on.
    void countGuideTests() {
        guideTests = 0;
        if (counting_) return;
        counting_ = true;
        EventCenter::AddListener(EventType::GuideTest, this, "count", [this] { ++guideTests; });
    }

    [[nodiscard]] std::vector<int> queue() const { return gameDataManager::BattleQueue; }

    // The queue as the settings store holds it after a fresh load.
    std::vector<int> storedQueue() {
        const std::vector<int> live = gameDataManager::BattleQueue;
        openStore();
        gameDataManager::getData();
        std::vector<int> stored = gameDataManager::BattleQueue;
        gameDataManager::BattleQueue = live;
        return stored;
    }

    // Every queue invariant: filled slots packed from 0, no type twice, the
    // row's children are the queue's cards in slot order.
    void expectQueueInvariant(const std::string& where) {
        const std::vector<int> q = queue();
        ASSERT_EQ(q.size(), 5u) << where;
        int filled = 0;
        while (filled < 5 && q[static_cast<std::size_t>(filled)] > 0)
            ++filled;
        for (int s = filled; s < 5; ++s)
            EXPECT_EQ(q[static_cast<std::size_t>(s)], 0) << where << " slot " << s;
        std::set<int> seen(q.begin(), q.begin() + filled);
        EXPECT_EQ(static_cast<int>(seen.size()), filled) << where << ": a type is queued twice";
        ASSERT_EQ(page->queueCardCount(), filled) << where;
        for (int s = 0; s < filled; ++s) {
            cardPre* c = page->queueCard(s);
            ASSERT_NE(c, nullptr) << where;
            EXPECT_EQ(c->index, s) << where;
            EXPECT_EQ(c->id + 1, q[static_cast<std::size_t>(s)]) << where;
            EXPECT_EQ(c->frameType, "up") << where;
        }
    }

    // Screen points of cards and of points of the queue row.
    glm::vec2 screenOf(const cardPre* c) const { return engine::ui::screenPosition(c->gameObject()).value(); }
    glm::vec2 rowPoint(const glm::vec2& local) const {
        return engine::ui::localToScreenPoint(*page->battleF, local).value();
    }

    // Presses at from, moves there to in steps of one frame each, releases.
    void drag(const glm::vec2& from, const glm::vec2& to, int steps = 6) {
        press(from);
        for (int i = 1; i <= steps; ++i)
            moveTo(from + (to - from) * (static_cast<float>(i) / steps));
        release(to);
    }

    [[nodiscard]] static glm::vec2 pos(const cardPre* c) {
        return c->gameObject().rectTransform().anchoredPosition;
    }
    [[nodiscard]] static bool shown(GameObject* o) { return o && o->activeSelf(); }
    [[nodiscard]] bool shown(GameObject* ban, const char* child) const { return shown(ban->find(child)); }
    static std::string textOf(GameObject* o) {
        auto* t = o ? o->getComponent<engine::ui::Text>() : nullptr;
        return t ? t->text() : std::string("<no text>");
    }

    soliderDataManager* table = nullptr;
    bool realOverlays = false; // the menu's own tutorial overlays instead of the stand-in
    mainUI* menu = nullptr;
    cardUI* page = nullptr;
    int guideTests = 0;

private:
    bool counting_ = false;
};

} // namespace cardtest
