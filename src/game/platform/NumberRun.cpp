#include "game/platform/NumberRun.h"

#include "engine/core/GameObject.h"

#include <algorithm>
#include <charconv>
#include <string>

void NumberRun::awake() {
    theText = gameObject().getComponent<engine::ui::Text>();
    theNum = shownNumber();
}

int NumberRun::shownNumber() const {
    const engine::ui::Text* text = theText.get();
    if (!text) return 0;
    const std::string& s = text->text();
    int value = 0;
    std::from_chars(s.data(), s.data() + s.size(), value); // the text holds an integer
    return value;
}

void NumberRun::changeNum(int num) {
    theNum = shownNumber();
    // The number shown is the start of the new roll; the old roll must not
    // go on writing its own values over it.
    roll_.kill();
    roll_ = engine::tween::value(this, theNum, std::max(num, 0), kRollSeconds, [this](int v) { theNum = v; });
}

void NumberRun::update() {
    if (engine::ui::Text* text = theText.get()) text->setText(std::to_string(theNum));
}
