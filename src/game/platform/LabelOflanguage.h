// Put on a text: when it starts, the text shows the English or the Chinese
// wording, whichever language the game runs in (gameDataManager::isEnglish).
#pragma once

#include "engine/core/Component.h"

#include <string>

class LabelOflanguage final : public engine::Component {
public:
    std::string ENlabel; // the English text
    std::string ZNlabel; // the Chinese text

    void start() override;
};
