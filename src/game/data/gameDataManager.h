// The player's progress and preferences for the whole run, as process-wide
// values: coins, the battle queue, the stage reached in each stage type, the two
// energy-upgrade levels, the sound and vibration switches, and a few flags kept
// in memory only. Loaded once at start-up from the settings store (getData) and
// written back as a whole after every change (saveData).
//
// Stored keys: "Level" and "BattleQueue" (ints joined by ","), "LevelType",
// "coin", "limitLvL", "rateLvL", and "sound" / "Vibrate" (1 on, 0 off; an absent
// key reads as on, any value but 1 as off).
#pragma once

#include <vector>

class gameDataManager {
public:
    gameDataManager() = delete;

    static inline int coin = 0;
    // Five slots of soldier type ids 1..9, 0 for an empty slot, filled slots packed
    // from slot 0.
    static inline std::vector<int> BattleQueue;
    // Per stage type (0..2): the number, from 1, of the next stage to play.
    static inline std::vector<int> Level;
    // The stage type chosen last, 0..2.
    static inline int LevelType = 0;
    static inline int limitLvL = 0; // energy-limit upgrade level 1..10
    static inline int rateLvL = 0;  // energy-refill upgrade level 1..10
    static inline bool sound = false;
    static inline bool Vibrate = false;
    // In memory only.
    static inline bool isGuide = false;    // the tutorial runs (set by the tutorial)
    static inline bool isEnglish = false;  // derived from the system language at load
    static inline bool isBackMain = false; // just left a battle for the main menu

    static constexpr int soliderNum = 9; // number of soldier types

    // Loads every stored field. Values that cannot be used (a list that does not
    // parse or has the wrong length, levels out of range) are logged and replaced
    // by their defaults or clamped, without touching the other fields.
    static void getData();
    // Writes the eight stored fields in one batch of the settings store.
    static void saveData();
    // Adds num (negative to spend) and saves. The balance is not checked.
    static void changeCoin(int num);
};
