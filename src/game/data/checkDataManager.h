// The stage table: one record per stage, shared by the three stage types. Loaded
// from "CheckData.json" in the data folder when that file exists (the game never
// writes it; it lets a developer try other stages), else from the shipped
// resource "loadData/CheckData". Every manager that wakes becomes `Instance`
// (a non-owning reference that reads empty once that manager is destroyed) and
// loads the table.
//
// A stage file that is not a stage table in JSON, or names soldier types outside
// 0..9, is logged, moved aside as "CheckData.json.corrupt", and the shipped table
// is used.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/data/checkDataOne.h"

#include <string>
#include <vector>

class checkDataManager : public engine::Component {
public:
    static inline engine::Ref<checkDataManager> Instance;

    std::vector<checkDataOne> data;

    static constexpr const char* kResource = "loadData/CheckData";
    static constexpr const char* kFileName = "CheckData.json";

    void awake() override;
    void readData();

    // The record of stage number n (counted from 1), or nullptr past either end;
    // past the last stage the battle makes up a stage of its own.
    [[nodiscard]] const checkDataOne* findStage(int n) const;
    // The stage the player plays next: number gameDataManager::Level[LevelType].
    [[nodiscard]] const checkDataOne* currentStage() const;
    // The combat power a stage asks for: the CE of its soldier level,
    // int(2^(soilderlevel - 1)) * 100.
    [[nodiscard]] static int requestedCE(const checkDataOne& stage);

    // The optional stage file: the persistent data folder + "CheckData.json".
    [[nodiscard]] static std::string filePath();
    // Empty for a usable table, else what is wrong (soldier type ids out of 0..9,
    // which would index past the soldier table).
    [[nodiscard]] static std::string checkTable(const checkDataClass& table);
};
