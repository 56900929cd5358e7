/*
 * Mirrors the battle's state onto plain widgets and turns card clicks into the soldier type to
 * place. Nothing here polls: energy and hit points are pushed in by callers, and the card marks
 * are redrawn after a choice. The chosen type is kept in the director, and a missing widget or
 * director just skips the step that needs it.
 */
#include "game/battle/battleBars.h"

#include "engine/time/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/battle/gamePlayManager.h"
#include "game/battle/playSceneManager.h"
#include "game/battle/roleProperties.h"
#include "game/data/gameDataManager.h"

#include <cmath>
#include <cstddef>
#include <string>

namespace {

gamePlayManager* director() {
    playSceneManager* registry = playSceneManager::Instance.get();
    return registry ? registry->gamePlayManager.get() : nullptr;
}

// Queue entries are one-based type ids, while soliderChoiceID is zero-based, hence the - 1 and + 1
// around it. A slot outside the queue gives 0, which callers treat as empty.
int queueId(int slot) {
    const auto& q = gameDataManager::BattleQueue;
    return slot >= 0 && static_cast<std::size_t>(slot) < q.size() ? q[static_cast<std::size_t>(slot)] : 0;
}

// Whole values without a decimal point, others with one decimal.
std::string hpText(float hp) {
    const float whole = std::trunc(hp);
    if (whole == hp) return std::to_string(static_cast<long long>(whole));
    // Rounding happens in tenths, so a carry reaches the whole part: 12.34 gives 123 and "12.3",
    // 99.96 gives 1000 and "100.0".
    const long long tenths = std::llround(static_cast<double>(hp) * 10.0);
    return std::to_string(tenths / 10) + "." + std::to_string(std::llabs(tenths % 10));
}

} // namespace

void battleBars::awake() {
    if (playSceneManager* registry = playSceneManager::Instance.get()) registry->bars = this;
}

void battleBars::start() {
    if (gamePlayManager* gm = director()) {
        const int first = queueId(0);
        // An empty first slot leaves the director's current choice as it is.
        if (first > 0) gm->soliderChoiceID = first - 1;
        // The leaders' hit points as the battle starts.
        for (int side = 0; side < 2; ++side) {
            engine::GameObject* leader = side == 0 ? gm->own_leader.get() : gm->enemy_leader.get();
            if (const roleProperties* role = leader ? leader->getComponent<roleProperties>() : nullptr)
                buckleLeaderHp(side, role->Attribute.HP);
        }
    }
    freshCards();
}

void battleBars::changeExp(int focre, int exp) {
    engine::GameObject* frame = ExpFrame.get();
    gamePlayManager* gm = director();
    if (!frame || !gm || focre < 0 || focre > 1) return;
    engine::GameObject* bar = frame->child(static_cast<std::size_t>(focre));
    if (!bar) return;
    if (engine::GameObject* num = bar->find("expNum"))
        if (auto* text = num->getComponent<engine::ui::Text>()) text->setText(std::to_string(exp));
    engine::GameObject* mask = bar->find("mask");
    engine::GameObject* fill = mask ? mask->child(0) : nullptr;
    if (!fill) return;
    const int max = gm->ExpMax[static_cast<std::size_t>(focre)];
    // 30 of 120 energy gives 0.25 x 380 = 95. A maximum of 0 gives an empty bar instead of a
    // division by zero.
    const float height = max != 0 ? static_cast<float>(exp) / static_cast<float>(max) * kFillHeight : 0.0f;
    const float width = fill->rectTransform().sizeDelta.x;
    engine::tween::size(fill, {width, height}, 0.1f);
}

void battleBars::buckleLeaderHp(int force, float hp) {
    if (force < 0 || force > 1) return;
    // The raw value is kept even when there is no label, and before the clamp to 0.
    toldLeaderHp[static_cast<std::size_t>(force)] = hp;
    if (engine::ui::Text* text = leaderHp[static_cast<std::size_t>(force)].get())
        text->setText(hpText(hp > 0.0f ? hp : 0.0f));
}

void battleBars::chooseCard(int slot) {
    gamePlayManager* gm = director();
    if (!gm || !gm->canClick) return;
    const int id = queueId(slot);
    // Empty slots and the card already chosen change nothing.
    if (id <= 0 || id == gm->soliderChoiceID + 1) return;
    gm->soliderChoiceID = id - 1;
    freshCards();
}

void battleBars::freshCards() {
    gamePlayManager* gm = director();
    for (std::size_t i = 0; i < cards.size(); ++i) {
        engine::GameObject* card = cards[i].get();
        if (!card) continue;
        const bool chosen = gm && queueId(static_cast<int>(i)) == gm->soliderChoiceID + 1;
        card->transform().setLocalScale(glm::vec3(chosen ? 1.15f : 1.0f));
    }
}
