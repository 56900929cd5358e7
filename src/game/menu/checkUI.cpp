/*
 * Fills and animates the stage page. On start it registers with the main menu, whose page changes
 * then call UIShow and UIHide; the carousel calls showLevel whenever its middle page changes.
 * showLevel stores the chosen type, looks up the stage record through stageFor and shows the power
 * asked for, while UIShow refreshes the player's own power. Missing scene objects are passed over,
 * so a partly built page still works.
 */
#include "game/menu/checkUI.h"

#include "engine/time/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/data/LogiTool.h"
#include "game/data/checkDataManager.h"
#include "game/data/gameDataManager.h"
#include "game/data/soliderDataManager.h"
#include "game/menu/mainUI.h"
#include "game/platform/soundManager.h"

#include <string>

using engine::GameObject;

namespace {

void setText(GameObject* object, const std::string& s) {
    if (!object) return;
    if (auto* t = object->getComponent<engine::ui::Text>()) t->setText(s);
}

} // namespace

void checkUI::awake() {
    if (GameObject* touch = TouchF.get()) touch->transform().setLocalScale(glm::vec3(0.0f));
}

void checkUI::start() {
    if (mainUI* menu = mainUI::Instance.get()) menu->checkUIcs = this;
}

GameObject* checkUI::find(const char* path) const {
    GameObject* up = UpFrame.get();
    return up ? up->find(path) : nullptr;
}

const checkDataOne* checkUI::stageFor(int type) {
    checkDataManager* stages = checkDataManager::Instance.get();
    if (!stages || stages->data.empty()) return nullptr;
    if (type < 0 || type >= static_cast<int>(gameDataManager::Level.size())) return nullptr;
    // Stage numbers count from 1 and are held inside the table: with 100 records, stage 1 uses
    // index 0, stage 0 also uses index 0 and stage 150 uses index 99.
    int index = gameDataManager::Level[static_cast<std::size_t>(type)] - 1;
    if (index < 0) index = 0;
    if (index >= static_cast<int>(stages->data.size())) index = static_cast<int>(stages->data.size()) - 1;
    return &stages->data[static_cast<std::size_t>(index)];
}

int checkUI::requestedPower(const checkDataOne& stage) {
    if (soliderDataManager* table = soliderDataManager::Instance.get(); table && !table->initData.empty())
        return static_cast<int>(LogiTool::getNewSoliderAttribute(0, stage.soilderlevel).CE);
    // Without a shipped table the calculation starts from a record whose numbers are all 0, so the
    // caller still gets a result.
    return static_cast<int>(LogiTool::levelRecord(soliderAttribute{}, stage.soilderlevel).CE);
}

void checkUI::showLevel(int type) {
    checkType = type;
    gameDataManager::LevelType = type;
    // A type outside the Level array is shown as stage 0; stageFor returns nullptr for it as well,
    // so the requested power also reads 0.
    const int stage = type >= 0 && type < static_cast<int>(gameDataManager::Level.size())
                          ? gameDataManager::Level[static_cast<std::size_t>(type)]
                          : 0;
    if (GameObject* levelF = find("levelF"); levelF && levelF->childCount() > 0)
        setText(levelF->child(0), LogiTool::YuYan("Level", "关卡") + "  " + std::to_string(stage));
    const checkDataOne* record = stageFor(type);
    setText(find("middleF/requestCE"), std::to_string(record ? requestedPower(*record) : 0));
    // Progress is saved on each call, including the one the carousel makes when it starts, not
    // just after a swipe.
    gameDataManager::saveData();
}

void checkUI::UIShow() {
    if (soundManager* sounds = soundManager::current.get())
        soundManager::playSound(sounds->openCheckUI, sounds->UISource.get());
    if (auto* group = gameObject().getComponent<engine::ui::CanvasGroup>()) {
        group->setBlocksRaycasts(true);
        engine::tween::fade(group, 1.0f, 0.3f);
    }
    if (GameObject* touch = TouchF.get()) {
        touch->transform().setLocalScale(glm::vec3(0.0f));
        engine::tween::scale(touch, 1.0f, 0.3f);
    }
    if (GameObject* up = UpFrame.get()) {
        // The start position is set again on every opening; otherwise the frame would already
        // stand at -200 from the last time and the slide would not be seen. The start button below
        // is treated the same way.
        up->rectTransform().anchoredPosition = {0.0f, -100.0f};
        engine::tween::anchorMoveY(up, -200.0f, 0.3f);
    }
    if (GameObject* button = StartBtn.get()) {
        button->rectTransform().anchoredPosition = {0.0f, -420.0f};
        engine::tween::anchorMoveY(button, -360.0f, 0.3f);
    }
    // Worked out on every opening, so changes made to the queue or to card levels on another page
    // appear here.
    setText(find("middleF/ceNum"), std::to_string(soliderDataManager::queueCombatPower()));
}

void checkUI::UIHide() {
    auto* group = gameObject().getComponent<engine::ui::CanvasGroup>();
    if (!group) return;
    const engine::Ref<engine::ui::CanvasGroup> g = group;
    // The page goes on blocking touches until the 0.3 s fade has ended. The callback holds a Ref
    // because the group may be destroyed before then.
    engine::tween::fade(group, 0.0f, 0.3f).onComplete([g] {
        if (auto* p = g.get()) p->setBlocksRaycasts(false);
    });
}
