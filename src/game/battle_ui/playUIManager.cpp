/*
 * Drives the interface of a running battle: leader bars, energy bars, the card row, unit markers
 * and the pause panel. awake enters it in the scene registry and offers bar and marker creation to
 * units through unitLinks; start then lays out the cards and plays the entrance. During battle,
 * outside callers push values in through changeExp and buckleLeaderHp, while card clicks write the
 * chosen type to the battle director. The side number doubles as a child index in the energy and
 * leader bar frames, so the order of those children matters. Pausing works through the global time
 * scale, which closeFrame restores.
 */
#include "game/battle_ui/playUIManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Clock.h"
#include "engine/time/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "game/battle/gamePlayManager.h"
#include "game/battle/playSceneManager.h"
#include "game/core/GameObjectPool.h"
#include "game/data/LogiTool.h"
#include "game/data/gameDataManager.h"
#include "game/data/soliderDataManager.h"
#include "game/platform/Nativebridge.h"
#include "game/platform/soundManager.h"
#include "game/units/skullPIc.h"
#include "game/units/soliderHpUI.h"
#include "game/units/unitLinks.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>

namespace {

using engine::GameObject;

// Looked up at each use rather than stored, so callers must handle null when the registry or the
// director is absent.
gamePlayManager* director() {
    playSceneManager* registry = playSceneManager::Instance.get();
    return registry ? registry->gamePlayManager.get() : nullptr;
}

// Queue entries are the type index plus 1, and 0 marks an empty slot: an entry of 3 means type 2.
// A slot past the end of the queue reads as empty too.
int queueId(std::size_t slot) {
    const auto& q = gameDataManager::BattleQueue;
    return slot < q.size() ? q[slot] : 0;
}

// The pointer leads into the table's own storage, so use it at once and do not keep it across a
// change to the table.
const soliderAttribute* liveRecord(int index) {
    const soliderDataManager* table = soliderDataManager::Instance.get();
    if (!table || index < 0 || static_cast<std::size_t>(index) >= table->data.size()) return nullptr;
    return &table->data[static_cast<std::size_t>(index)];
}

// The stage being played: the entry of Level at LevelType.
int stageNumber() {
    const int type = gameDataManager::LevelType;
    const auto& level = gameDataManager::Level;
    return type >= 0 && static_cast<std::size_t>(type) < level.size() ? level[static_cast<std::size_t>(type)]
                                                                      : 1;
}

// The shortest decimal text that reads back as the same number (10 -> "10", 2.5 -> "2.5").
std::string shortest(float v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminating zero, so the end of the text has to come from r.ptr.
    return std::string(buf, r.ptr);
}

void setText(GameObject* object, const std::string& text) {
    if (!object) return;
    if (auto* t = object->getComponent<engine::ui::Text>()) t->setText(text);
}

bool onTT() {
    const Nativebridge* bridge = Nativebridge::Instance();
    return bridge && bridge->platform == Platforms::TT;
}

} // namespace

void playUIManager::awake() {
    if (playSceneManager* registry = playSceneManager::Instance.get()) registry->playUI = this;
    // The units ask for their bars and skull markers through their links.
    unitLinks& links = unitLinks::current();
    // The links may be called after this object has gone; the reference then reads empty, and the
    // unit gets no bar or marker.
    const engine::Ref<playUIManager> me(this);
    links.setHpProGrass = [me](GameObject* unit, int force) -> GameObject* {
        playUIManager* ui = me.get();
        return ui ? ui->setHpProGrass(unit, force) : nullptr;
    };
    links.setSkull = [me](GameObject* unit, int force) {
        if (playUIManager* ui = me.get()) ui->setSkull(unit, force);
    };
}

void playUIManager::onDestroy() {
    unitLinks& links = unitLinks::current();
    links.setHpProGrass = nullptr;
    links.setSkull = nullptr;
}

// The order matters: the bars are pinned first, because the last step records their height as the
// point each shake returns to. Without a director, the pinning and the first card choice are
// skipped. An empty first slot sets the chosen type to -1.
void playUIManager::start() {
    // 1. Pin the leader bars over the leaders.
    gamePlayManager* gm = director();
    if (GameObject* frame = leaderHPFrame.get(); frame && gm) {
        struct Pin {
            std::size_t child;
            GameObject* leader;
            glm::vec3 offset;
        };
        // Child 0 of the frame is the player's bar and child 1 the enemy's, the same order
        // leaderBar uses.
        const Pin pins[2] = {{1, gm->enemy_leader.get(), {0.0f, 0.0f, 4.0f}},
                             {0, gm->own_leader.get(), {0.0f, 0.0f, -0.8f}}};
        for (const Pin& pin : pins) {
            GameObject* bar = frame->child(pin.child);
            // With no leader to follow, the bar stays where the scene put it.
            if (!bar || !pin.leader) continue;
            const glm::vec3 at = pin.leader->transform().localPosition() + pin.offset;
            engine::ui::setLocalPosition(*bar, LogiTool::modelToUIPos(at, bar, UICamera.get()));
        }
    }
    // 2. The battle bar.
    arryCard();
    // 3. Bars and skull markers made in advance.
    if (hpPre) GameObjectPool::WarmPool(hpPre, kPoolWarm, false);
    if (skullPic) GameObjectPool::WarmPool(skullPic, kPoolWarm, false);
    // 4. The entrance.
    showUI();
    // 5. Battle music.
    soundManager::playBattleBgm();
    // 6. The first card is the chosen type at start.
    if (gm) gm->soliderChoiceID = queueId(0) - 1;
    // 7. The stage label.
    if (GameObject* label = levelFrame.get())
        setText(label->child(0), LogiTool::YuYan("Level", "关卡") + "  " + std::to_string(stageNumber()));
    // 8. The rest position of each leader bar's shake.
    for (int side = 0; side < 2; ++side)
        if (GameObject* bar = leaderBar(side))
            initHpPosY[static_cast<std::size_t>(side)] = bar->rectTransform().anchoredPosition.y;
}

// Card i always shows queue slot i, and clickCard relies on this match to turn a card index back
// into a type.
void playUIManager::arryCard() {
    GameObject* frame = cardFrame.get();
    if (!frame) return;
    for (std::size_t i = 0; i < frame->childCount(); ++i) {
        GameObject* card = frame->child(i);
        const int id = queueId(i);
        if (id <= 0) {
            card->setActive(false);
            continue;
        }
        card->setActive(true);
        const int t = id - 1;
        if (GameObject* pic = card->find("soliderPic"); pic && CardPics)
            if (auto* image = pic->getComponent<engine::ui::Image>()) image->setSprite(CardPics(t));
        const soliderAttribute* record = liveRecord(t);
        if (record) setText(card->find("expNum"), shortest(record->EXP));
        if (GameObject* occ = card->find("occ"))
            for (std::size_t b = 0; b < occ->childCount(); ++b) {
                GameObject* badge = occ->child(b);
                // The badge whose object name equals the record's class is shown. Without a record
                // all badges are hidden.
                badge->setActive(record && badge->name() == record->OCC);
            }
        if (auto* button = card->getComponent<engine::ui::Button>()) {
            // Clearing the listeners first lets the row be laid out again without one click
            // calling clickCard twice.
            button->onClick().removeAllListeners();
            const engine::Ref<playUIManager> me(this);
            const int index = static_cast<int>(i);
            button->onClick().addListener([me, index] {
                if (playUIManager* ui = me.get()) ui->clickCard(index);
            });
        }
    }
}

// Each part is placed at its start position and then slides to its rest position in 0.3 s.
// Recording starts and the banner is hidden whether or not a start animation exists.
void playUIManager::showUI() {
    if (GameObject* bar = cardFrame.get()) {
        bar->rectTransform().anchoredPosition = {0.0f, -50.0f};
        engine::tween::anchorMoveY(bar, 0.0f, 0.3f);
    }
    if (GameObject* frame = ExpFrame.get()) {
        if (GameObject* own = frame->child(0)) {
            own->rectTransform().anchoredPosition = {0.0f, 350.0f};
            engine::tween::anchorMoveX(own, 50.0f, 0.3f);
        }
        if (GameObject* enemy = frame->child(1)) {
            enemy->rectTransform().anchoredPosition = {0.0f, -200.0f};
            engine::tween::anchorMoveX(enemy, -50.0f, 0.3f);
        }
    }
    if (GameObject* label = levelFrame.get()) {
        label->rectTransform().anchoredPosition = {0.0f, 0.0f};
        engine::tween::anchorMoveY(label, -80.0f, 0.3f);
    }
    Nativebridge* bridge = Nativebridge::Instance();
    if (GameObject* ani = startAni.get()) {
        ani->setActive(true);
        if (bridge) {
            bridge->StartRecord();
            bridge->ShowBanner(false);
        }
        const engine::Ref<GameObject> ref(ani);
        // The completion of this 2 s tween is what switches the start animation off.
        engine::tween::scaleX(ani, 1.0f, 2.0f).onComplete([ref] {
            if (GameObject* a = ref.get()) a->setActive(false);
        });
    } else if (bridge) {
        bridge->StartRecord();
        bridge->ShowBanner(false);
    }
    // A beginner's pause panel only resumes.
    if (stageNumber() <= kBeginnerStages) {
        GameObject* panel = PauseFrame.get();
        GameObject* buttons = panel ? panel->child(0) : nullptr;
        if (buttons) {
            if (GameObject* home = buttons->find("homeBtn")) home->setActive(false);
            if (GameObject* restart = buttons->find("restartBtn")) restart->setActive(false);
            // With the other two buttons hidden, resume moves to the horizontal middle of its
            // anchor.
            if (GameObject* resume = buttons->find("resumeBtn"))
                resume->rectTransform().anchoredPosition = {0.0f, 160.0f};
        }
    }
}

// Updates the number and then the fill of one side's energy bar. The number is written before the
// director is looked up, so it stays right even when the limit, and with it the fill, is not
// available.
void playUIManager::changeExp(int focre, int exp) {
    GameObject* frame = ExpFrame.get();
    if (!frame || focre < 0 || focre > 1) return;
    GameObject* bar = frame->child(static_cast<std::size_t>(focre));
    if (!bar) return;
    setText(bar->find("expNum"), std::to_string(exp));
    GameObject* mask = bar->find("mask");
    GameObject* fill = mask ? mask->child(0) : nullptr;
    gamePlayManager* gm = director();
    if (!fill || !gm) return;
    const int max = gm->ExpMax[static_cast<std::size_t>(focre)];
    // A side without an energy limit shows an empty bar rather than dividing by 0.
    const float height = max != 0 ? static_cast<float>(exp) / static_cast<float>(max) * kExpFillHeight : 0.0f;
    // The casts above keep the fraction: 5 of 10 gives half of kExpFillHeight, where whole-number
    // division would give 0. The width is passed back unchanged.
    engine::tween::size(fill, {fill->rectTransform().sizeDelta.x, height}, 0.1f);
}

// Returns null for a side other than 0 or 1, which also protects the arrays indexed by side.
GameObject* playUIManager::leaderBar(int force) const {
    GameObject* frame = leaderHPFrame.get();
    if (!frame || force < 0 || force > 1) return nullptr;
    return frame->child(static_cast<std::size_t>(force));
}

void playUIManager::buckleLeaderHp(int force, float hp) {
    showLeaderHp(force, hp, false);
}

// The bar is a stack of layers, each worth kLayerHp, with child L of the mask holding the top of
// the remaining points. A layer slides from x = 0 when full to kLayerEmptyX, a negative position,
// when empty. One call either empties the layer above or moves the current one; a fatal hit then
// chains a second run with 0 that drains the rest.
void playUIManager::showLeaderHp(int force, float hp, bool draining) {
    if (hp <= 0.0f && !draining) hpHadOver = true;
    GameObject* bar = leaderBar(force);
    GameObject* mask = bar ? bar->child(0) : nullptr;
    if (!mask) return;

    // With two and a half layers left, L is 2, the remainder is half a layer, the target is half
    // of kLayerEmptyX and the label reads 3. For a fatal hit ending half a layer below zero, L is
    // 0, the target lies past the empty position and the label reads 0.
    const int L = static_cast<int>(hp / kLayerHp); // toward zero
    const float rem = std::fmod(hp, kLayerHp);     // same sign as hp
    const float target = (rem / kLayerHp - 1.0f) * -kLayerEmptyX;
    GameObject* layer = L >= 0 ? mask->child(static_cast<std::size_t>(L)) : nullptr;
    // L can be -1 after a large fatal hit; the layer above is then child 0, which still has to be
    // emptied.
    GameObject* above = L + 1 >= 0 ? mask->child(static_cast<std::size_t>(L + 1)) : nullptr;
    // Read before any tween starts, since the width of the trail is measured from where the layer
    // stood.
    const float x0 = layer ? layer->rectTransform().anchoredPosition.x : 0.0f;

    setText(bar->find("hp"), std::to_string(hp > 0.0f ? L + 1 : 0));

    const bool tt = onTT();
    const engine::Ref<playUIManager> me(this);
    // Once a fatal hit's bar has moved, the bar is drained to empty, once:
    // the drain itself (a run with 0) does not set hpHadOver again, or the bar
    // would be drained and shaken over and over.
    auto drainIfOver = [me, force] {
        playUIManager* ui = me.get();
        if (!ui || !ui->hpHadOver) return;
        // Cleared before the drain run, so the completion of that run finds nothing left to do and
        // the chain ends.
        ui->hpHadOver = false;
        ui->showLeaderHp(force, 0.0f, true);
    };

    if (above && above->rectTransform().anchoredPosition.x > kLayerEmptyX) {
        // The hit crossed into the layer below: empty the one above first and
        // leave the layer now holding the hit points to the next hit. A fatal
        // hit gets no next hit, so it drains the bar once this move is done.
        engine::Tween move = engine::tween::anchorMoveX(above, kLayerEmptyX, 0.1f);
        if (hpHadOver) move.onComplete(drainIfOver);
        if (!tt)
            if (GameObject* trail = above->child(0)) engine::tween::size(trail, {0.0f, kTrailHeight}, 0.1f);
    } else if (layer) {
        if (tt) {
            engine::tween::anchorMoveX(layer, target, 0.1f).onComplete(drainIfOver);
        } else {
            GameObject* trail = layer->child(0);
            const engine::Ref<GameObject> trailRef(trail);
            // The layer moves first and its trail shrinks afterwards, so the lost part stays
            // visible for a moment. If the trail has gone by then, the drain check runs directly,
            // so a fatal hit still empties the bar.
            engine::tween::anchorMoveX(layer, target, 0.1f).onComplete([trailRef, drainIfOver] {
                GameObject* t = trailRef.get();
                if (!t) return drainIfOver();
                engine::tween::size(t, {0.0f, kTrailHeight}, 0.05f).onComplete(drainIfOver);
            });
            // Both positions are zero or below, so the difference is the distance lost: from 0 to
            // half of kLayerEmptyX, the trail becomes half a layer wide.
            if (trail) engine::tween::size(trail, {x0 - target, kTrailHeight}, 0.1f);
        }
    }

    if (tt) return;
    // Shake the bar about its rest height.
    engine::tween::killTweensOf(bar);
    // Offsets are taken from the stored rest height, not the current one, so a shake cut short by
    // the next hit leaves no drift. The last offset, 0, puts the bar back. The index is valid
    // because leaderBar returned a bar for this side.
    const float y0 = initHpPosY[static_cast<std::size_t>(force)];
    engine::Sequence shake = engine::tween::sequence(bar);
    for (const float dy : {5.0f, -5.0f, 3.0f, -3.0f, 0.0f})
        shake.append(engine::tween::anchorMoveY(bar, y0 + dy, 0.02f));
}

// Takes a bar from the pool and binds it to the unit. Returns null when the layer, the template or
// a pooled object is not available, so a caller has to allow for a unit without a bar.
GameObject* playUIManager::setHpProGrass(GameObject* unit, int force) {
    GameObject* layer = HpFrame.get();
    if (!layer || !hpPre) return nullptr;
    GameObject* bar = GameObjectPool::CreateObject(hpPre);
    if (!bar) return nullptr;
    bar->transform().setLocalScale(glm::vec3(2.0f));
    bar->setParent(layer, false);
    if (auto* ui = bar->getComponent<soliderHpUI>()) ui->initComponent(unit, UICamera.get(), force);
    // The bar is returned even if it carries no soliderHpUI, in which case it is not bound to the
    // unit.
    return bar;
}

void playUIManager::setSkull(GameObject* unit, int force) {
    GameObject* layer = HpFrame.get();
    if (!layer || !skullPic) return;
    GameObject* marker = GameObjectPool::CreateObject(skullPic);
    if (!marker) return;
    marker->setParent(layer, false);
    if (auto* skull = marker->getComponent<skullPIc>()) skull->initComponent(unit, UICamera.get(), force);
}

// Makes the clicked card's type the chosen one and raises its card. While canClick is off, the
// click has neither sound nor effect; a click on the card already chosen still sounds but changes
// nothing else.
void playUIManager::clickCard(int index) {
    gamePlayManager* gm = director();
    if (!gm || !gm->canClick) return;
    if (soundManager* sound = soundManager::current.get()) soundManager::playSound(sound->clickCard);
    // Must come before the conversion below, which would turn a negative index into a huge slot
    // number.
    if (index < 0) return;
    const int id = queueId(static_cast<std::size_t>(index));
    // The director stores the type index and the queue stores it plus 1, so choice 2 matches entry
    // 3.
    if (id == gm->soliderChoiceID + 1) return;
    // An empty slot is hidden and cannot be clicked; a call for one changes nothing.
    if (id <= 0) return;
    // Stored before the card row is looked up, so the choice counts even without cards to redraw.
    gm->soliderChoiceID = id - 1;
    GameObject* frame = cardFrame.get();
    if (!frame) return;
    for (std::size_t i = 0; i < frame->childCount(); ++i) {
        GameObject* card = frame->child(i);
        if (!card->activeSelf()) continue;
        // Compared by type, not by slot, so two slots holding the same type would both be raised.
        const bool chosen = queueId(i) == id;
        if (GameObject* click = card->find("click")) click->setActive(chosen);
        engine::tween::anchorMoveY(card, chosen ? kCardChosenY : kCardRestY, 0.1f)
            .ease(engine::Ease::OutSine);
    }
}

void playUIManager::gamePause() {
    GameObject* panel = PauseFrame.get();
    auto* group = panel ? panel->getComponent<engine::ui::CanvasGroup>() : nullptr;
    // Without a panel the game is not paused, since there would be no resume button to continue
    // it.
    if (!group) return;
    const engine::Ref<engine::ui::CanvasGroup> ref(group);
    // Time stops when the 0.2 s fade has ended, so the battle runs on until the panel is fully
    // visible. The panel takes input from that moment too.
    engine::tween::fade(group, 1.0f, 0.2f).onComplete([ref] {
        engine::Time::setTimeScale(0.0f);
        if (engine::ui::CanvasGroup* g = ref.get()) g->setBlocksRaycasts(true);
    });
}

void playUIManager::gameResume() {
    closeFrame();
}

// Shared by resume, restart and the way home. The time scale is restored before the panel is
// looked up, so a missing panel cannot leave the game frozen.
void playUIManager::closeFrame() {
    engine::Time::setTimeScale(1.0f);
    GameObject* panel = PauseFrame.get();
    auto* group = panel ? panel->getComponent<engine::ui::CanvasGroup>() : nullptr;
    if (!group) return;
    engine::tween::fade(group, 0.0f, 0.2f);
    // Released at once, so the fading panel does not block the cards beneath it.
    group->setBlocksRaycasts(false);
}

void playUIManager::gameRestart() {
    // The same stage again: nothing was saved since the battle began.
    engine::Engine::current().scenes().loadSceneAsync("battleScene");
    // The time scale is global, not part of the scene; left at 0 it would carry over into the
    // reloaded battle.
    closeFrame();
}

void playUIManager::backHome() {
    // Set before the load is requested, so the main scene can read it from its first moment.
    gameDataManager::isBackMain = true;
    engine::Engine::current().scenes().loadSceneAsync("mainScene");
    closeFrame();
}
