/*
 * Runs the startup steps in a fixed order and uses the two table managers as the sign that they
 * have already run.
 */
#include "game/menu/startUp.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/data/checkDataManager.h"
#include "game/data/gameDataManager.h"
#include "game/data/soliderDataManager.h"
#include "game/platform/Nativebridge.h"

void startUp::initServices() {
    if (soliderDataManager::Instance && checkDataManager::Instance) return;

    // The bridge first: nothing may talk to the host before Init.
    Nativebridge::Instance()->Init();
    // Loading comes before the saveData call below, which would otherwise write progress that had
    // not been read yet.
    gameDataManager::getData();

    engine::GameObject* data = engine::GameObject::create(kDataObjectName);
    engine::Engine::current().scenes().dontDestroyOnLoad(data);
    data->addComponent<soliderDataManager>();
    data->addComponent<checkDataManager>();

    gameDataManager::saveData();
    if (soliderDataManager::Instance) soliderDataManager::Instance->saveData();
}
