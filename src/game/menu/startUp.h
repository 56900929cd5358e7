// Brings up the services every scene relies on, once per run, before the first
// scene starts: the host bridge, the player's saved progress, and the soldier
// and stage tables (on an object that survives scene loads). The progress and
// the soldier table are saved straight back, so a first run leaves a complete
// save behind.
#pragma once

class startUp {
public:
    // Safe to call again: later calls do nothing while the services live.
    static void initServices();
    // Name of the object that carries the table managers.
    static constexpr const char* kDataObjectName = "gameData";
};
