// The soldier tables: `data`, the player's live copy (levels, owned flags; saved
// to "soliderData.json" in the data folder after every change), and `initData`,
// the table as shipped in "loadData/soliderData" (never changed; the base of every
// level calculation). Both hold the nine types in the same order: index i is the
// type with id i + 1. `soldierPreArry` holds the unit template of each type.
//
// The first manager that wakes becomes `Instance` and loads the tables; a second
// one does nothing. `Instance` is a non-owning reference: it reads empty once its
// manager is destroyed, so put the manager on an object that survives scene
// loads.
//
// Bad saves: a saved file that is not a soldier table in JSON is logged, moved
// aside as "soliderData.json.corrupt" and the shipped table is used. A readable
// save whose records do not match the shipped types (other count or ids) is
// merged into the shipped table by ID, keeping each saved type's level and owned
// flag; the file itself is left as it is and replaced by the next save.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/data/soliderAttribute.h"

#include <string>
#include <vector>

namespace engine {
class Template;
}

class soliderDataManager : public engine::Component {
public:
    static inline engine::Ref<soliderDataManager> Instance;

    std::vector<soliderAttribute> data;                  // live table, saved
    std::vector<soliderAttribute> initData;              // shipped table
    std::vector<const engine::Template*> soldierPreArry; // template of data[i]; nullptr when missing

    static constexpr const char* kResource = "loadData/soliderData";
    static constexpr const char* kFileName = "soliderData.json";

    void awake() override;

    // Loads both tables (saved file or shipped resource for data, always the
    // resource for initData) and then the templates.
    void readData();
    // soldierPreArry[i] = template "solider/" + data[i].NAME.
    void loadSoliderRes();
    // Writes data as compact JSON, replacing the saved file atomically. False
    // (and logged) when the file could not be written.
    bool saveData() const;

    // The saved file: the persistent data folder + "soliderData.json".
    [[nodiscard]] static std::string saveFilePath();

    // The player's combat power, as the stage page, the card page and the
    // result screens show it: the average of the truncated CE over every
    // battle-queue slot that holds an owned type (types in table order),
    // truncated; 0 without a table or with no such slot.
    [[nodiscard]] static int queueCombatPower();
};
