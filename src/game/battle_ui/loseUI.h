// The lose screen: opens 2 s after the player's leader has fallen, compares
// the combat power the stage asks for with the player's own, and offers a
// retry of the same stage or the main menu. Nothing is paid or saved.
//
// Past the end of the stage table (a made-up stage was lost) the screen shows
// what the table's last record asks for, as the win screen does.
//
// Content contract: the screen object carries a fade group (hidden: alpha 0,
// not catching input) and, anywhere below it, the texts "requestCENum" and
// "yourCENum"; `blackBanel` is set by the scene.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

class loseUI : public engine::Component {
public:
    engine::Ref<engine::GameObject> blackBanel; // dimming layer behind the screen

    void start() override;

    // Called by the battle end.
    void showLoseUI();

    // Buttons.
    void resCHeck();
    void backHome();

private:
    bool leaving_ = false;
};
