// Put on an image: when it starts, the image shows the English or the Chinese
// picture, whichever language the game runs in (gameDataManager::isEnglish),
// at the picture's own pixel size.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Sprite.h"

class ImageOflanguage final : public engine::Component {
public:
    engine::ui::Sprite ENpic; // the English picture
    engine::ui::Sprite ZNpic; // the Chinese picture

    void start() override;
};
