/*
 * Fills the record of a unit and keeps one controller's copy of its state current. Writes to
 * Action_type go through stateField to passOnState, which reports them to the reader chosen by
 * tellStateTo. Writes made before awake are stored but not reported; awake then reports the latest
 * one.
 */
#include "game/battle/roleProperties.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/battle/gamePlayManager.h"
#include "game/data/LogiTool.h"
#include "game/data/checkDataManager.h"
#include "game/data/gameDataManager.h"
#include "game/data/soliderDataManager.h"
#include "game/units/actionControl.h"

#include <cstddef>

void roleProperties::initProper(int force0, int typeID0, gamePlayManager* gameC0) {
    force = force0;
    typeID = typeID0;
    gameC = gameC0;
    Action_type = ActionType::init;
    // Trigger colliders keep their tag, so the side shows on solid bodies alone: tag 1 for side 0,
    // 2 for side 1.
    for (const auto& c : gameObject().components())
        if (auto* body = dynamic_cast<engine::Collider*>(c.get()); body && !body->isTrigger())
            body->setUserTag(bodyTag(force0));
    if (force0 == 1) {
        Attribute = LogiTool::getNewSoliderAttribute(typeID0, enemySoldierLevel());
    } else {
        soliderDataManager* table = soliderDataManager::Instance.get();
        // An index outside the table leaves Attribute as it was.
        if (table && typeID0 >= 0 && static_cast<std::size_t>(typeID0) < table->data.size())
            Attribute = LogiTool::DeepCopy(table->data[static_cast<std::size_t>(typeID0)]);
    }
}

int roleProperties::enemySoldierLevel() {
    const checkDataManager* stages = checkDataManager::Instance.get();
    if (!stages || stages->data.empty()) return 1;
    // A negative LevelType becomes a huge unsigned number here, fails the size check and gives
    // stage 1.
    const std::size_t type = static_cast<std::size_t>(gameDataManager::LevelType);
    const int n = type < gameDataManager::Level.size() ? gameDataManager::Level[type] : 1;
    if (const checkDataOne* record = stages->findStage(n)) return record->soilderlevel;
    // Past the table the made-up stage has no level of its own: its soldiers
    // are as strong as those of the last stage in the table.
    return stages->data.back().soilderlevel;
}

void roleProperties::tellStateTo(actionControl* reader) {
    actionControl* before = stateReader_.get();
    // Telling the same reader again must not make it drop its copy.
    if (before && before != reader) before->stateUntold(id());
    stateReader_ = reader;
    passOnState();
}

void roleProperties::awake() {
    awake_ = true;
    passOnState();
}

void roleProperties::onDestroy() {
    awake_ = false;
    if (actionControl* reader = stateReader_.get()) reader->stateUntold(id());
}

void roleProperties::passOnState() {
    if (!awake_) return;
    if (actionControl* reader = stateReader_.get()) reader->stateTold(id(), Action_type);
}
