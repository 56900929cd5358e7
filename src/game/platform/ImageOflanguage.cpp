/*
 * Picks the sprite once, in start; later language changes leave it alone.
 */
#include "game/platform/ImageOflanguage.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/data/gameDataManager.h"

void ImageOflanguage::start() {
    engine::ui::Image* image = gameObject().getComponent<engine::ui::Image>();
    if (!image) return;
    image->setSprite(gameDataManager::isEnglish ? ENpic : ZNpic);
    // Must follow setSprite, since the size comes from the sprite.
    image->setNativeSize();
}
