// The battle scene's registry: the scene's managers store themselves here so
// that they find each other without knowing where they live in the scene.
// `Instance` is the registry made last; it reads empty once that registry's
// scene is gone.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class gamePlayManager;
class playUIManager;
class winUI;
class loseUI;
class shareUI;
class boxUI;

class playSceneManager : public engine::Component {
public:
    static inline engine::Ref<playSceneManager> Instance;

    engine::Ref<::gamePlayManager> gamePlayManager; // registers itself when it becomes active
    engine::Ref<playUIManager> playUI;              // the battle interface, when it is created
    engine::Ref<::winUI> winUI;
    engine::Ref<::loseUI> loseUI;
    engine::Ref<::shareUI> shareUI;
    engine::Ref<::boxUI> boxUI;

    // The registry becomes Instance as soon as it is created, before the other
    // managers of the scene wake.
    void awake() override;
};
