// A page or panel of the main menu that the menu shell shows and hides: the
// card page, the stage page, the upgrade page. Each page's controller derives
// from it and registers itself with the shell when it starts.
#pragma once

#include "engine/core/Component.h"

class menuPage : public engine::Component {
public:
    virtual void UIShow() = 0;
    virtual void UIHide() = 0;
};
