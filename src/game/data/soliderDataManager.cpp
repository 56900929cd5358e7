/*
 * Loads, merges, saves and queries the soldier tables. The first manager to wake claims Instance
 * and runs readData, which takes the save if one can be read, then the shipped table, and decides
 * from the two what becomes the live table. Templates are looked up last, because their array
 * follows the live table index by index. Saving writes the live table alone, and the combat power
 * query goes through Instance, so callers need no manager of their own.
 */
#include "game/data/soliderDataManager.h"

#include "engine/core/Templates.h"
#include "engine/log/Log.h"
#include "engine/storage/DataPaths.h"
#include "engine/storage/Files.h"
#include "engine/storage/Resources.h"
#include "game/data/DataLog.h"
#include "game/data/LogiTool.h"
#include "game/data/gameDataManager.h"

#include <algorithm>
#include <optional>

namespace {

// An unreadable resource and malformed text both end as nullopt after a log line; readData turns
// that into an empty shipped table.
std::optional<soldierAttributeData> loadShipped() {
    const auto text = engine::storage::Resources::loadText(soliderDataManager::kResource);
    if (!text) {
        engine::log::write(std::string("内置数据无法读取: ") + soliderDataManager::kResource);
        return std::nullopt;
    }
    std::string error;
    auto table = soldierAttributeData::parse(*text, &error);
    if (!table)
        engine::log::write(std::string("内置数据损坏: ") + soliderDataManager::kResource + " (" +
                           datalog::oneLine(error) + ")");
    return table;
}

// Compares position by position, so the same ids in another order count as different: saved 2, 1
// against shipped 1, 2 returns false and leads to a merge. Ids are floats and are compared as
// whole numbers.
bool sameTypes(const std::vector<soliderAttribute>& saved, const std::vector<soliderAttribute>& shipped) {
    if (saved.size() != shipped.size()) return false;
    for (std::size_t i = 0; i < saved.size(); ++i)
        if (static_cast<int>(saved[i].ID) != static_cast<int>(shipped[i].ID)) return false;
    return true;
}

// The shipped records in shipped order; a type found in the save (by ID, first
// match) takes the saved level (kept within 1..10) and owned flag, its level
// statistics recomputed from the shipped base.
std::vector<soliderAttribute> mergeByID(const std::vector<soliderAttribute>& saved,
                                        const std::vector<soliderAttribute>& shipped) {
    std::vector<soliderAttribute> out;
    out.reserve(shipped.size());
    for (const auto& base : shipped) {
        const auto it = std::find_if(saved.begin(), saved.end(), [&](const soliderAttribute& s) {
            return static_cast<int>(s.ID) == static_cast<int>(base.ID);
        });
        if (it == saved.end()) {
            out.push_back(base);
            continue;
        }
        // A saved level of 0 becomes 1 and one of 14 becomes 10; a fraction is cut off afterwards,
        // so 3.7 counts as 3.
        const float lv = std::clamp(it->LV, 1.0f, 10.0f);
        soliderAttribute rec = LogiTool::levelRecord(base, static_cast<int>(lv));
        // The record was built from the shipped base, so the saved owned flag has to be put back
        // after the level calculation.
        rec.ISGet = it->ISGet;
        out.push_back(std::move(rec));
    }
    return out;
}

} // namespace

std::string soliderDataManager::saveFilePath() {
    return engine::storage::persistentDataPath() + kFileName;
}

void soliderDataManager::awake() {
    if (Instance) return; // another manager already holds the tables
    Instance = this;
    readData();
}

void soliderDataManager::readData() {
    const std::string path = saveFilePath();
    std::optional<soldierAttributeData> saved;
    if (engine::storage::fileExists(path)) {
        engine::log::write("装备保存数据存在");
        saved = datalog::readSaved<soldierAttributeData>(path, kFileName);
    } else {
        engine::log::write("装备保存数据不存在 ");
    }

    const auto shipped = loadShipped();
    initData = shipped ? shipped->soliderList : std::vector<soliderAttribute>{};

    if (!saved) {
        data = initData;
    } else if (initData.empty() || sameTypes(saved->soliderList, initData)) {
        // With an empty shipped table a merge would return no records at all and lose the player's
        // levels, so the save is then taken unchecked.
        data = std::move(saved->soliderList);
    } else {
        data = mergeByID(saved->soliderList, initData);
        engine::log::write("存档兵种表与内置表不一致 (存档 " + std::to_string(saved->soliderList.size()) +
                           " 条, 内置 " + std::to_string(initData.size()) +
                           " 条): 已按 ID 合并, 保留等级和拥有状态");
    }
    loadSoliderRes();
}

void soliderDataManager::loadSoliderRes() {
    // Sized from data and cleared first, so index i fits both arrays and no pointer from an
    // earlier load stays behind.
    soldierPreArry.assign(data.size(), nullptr);
    for (std::size_t i = 0; i < data.size(); ++i)
        soldierPreArry[i] = engine::Templates::find("solider/" + data[i].NAME);
}

bool soliderDataManager::saveData() const {
    soldierAttributeData wrapper;
    wrapper.soliderList = data;
    return engine::storage::writeTextFileAtomic(saveFilePath(), wrapper.toJson());
}

int soliderDataManager::queueCombatPower() {
    const soliderDataManager* table = Instance.get();
    if (!table) return 0;
    long long sum = 0;
    int count = 0;
    for (std::size_t j = 0; j < table->data.size(); ++j) {
        const soliderAttribute& type = table->data[j];
        if (static_cast<int>(type.ISGet) != 1) continue;
        for (const int slot : gameDataManager::BattleQueue) {
            // Slots hold type numbers counted from 1, so a 0 matches no type. A type standing in
            // two slots is added and counted twice.
            if (slot != static_cast<int>(j) + 1) continue;
            sum += static_cast<int>(type.CE);
            ++count;
        }
    }
    // Whole-number division after each CE was truncated: 120.9 and 81.5 give (120 + 81) / 2 = 100.
    // The count check avoids dividing by zero.
    return count == 0 ? 0 : static_cast<int>(sum / count);
}
