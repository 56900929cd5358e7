/*
 * Picks the wording once, in start; an object without a Text is left alone.
 */
#include "game/platform/LabelOflanguage.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/data/gameDataManager.h"

void LabelOflanguage::start() {
    if (engine::ui::Text* text = gameObject().getComponent<engine::ui::Text>())
        text->setText(gameDataManager::isEnglish ? ENlabel : ZNlabel);
}
