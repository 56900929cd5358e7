/*
 * Fills data with the stage table at wake-up and answers lookups in it. The optional file is tried
 * first and the shipped resource second; both are held to checkTable, so data ends up with a
 * checked table or empty. currentStage goes through findStage and depends on gameDataManager
 * having loaded its levels. The returned pointers refer to records inside data, so another
 * readData makes them invalid.
 */
#include "game/data/checkDataManager.h"

#include "engine/log/Log.h"
#include "engine/storage/DataPaths.h"
#include "engine/storage/Files.h"
#include "engine/storage/Resources.h"
#include "game/data/DataLog.h"
#include "game/data/LogiTool.h"
#include "game/data/gameDataManager.h"

#include <optional>

std::string checkDataManager::filePath() {
    return engine::storage::persistentDataPath() + kFileName;
}

std::string checkDataManager::checkTable(const checkDataClass& table) {
    for (std::size_t i = 0; i < table.checkData.size(); ++i) {
        const auto& c = table.checkData[i];
        for (int unit : {c.unit1, c.unit2, c.unit3, c.unit4})
            if (unit < 0 || unit > 9)
                return "stage record " + std::to_string(i + 1) + " names soldier type " +
                       std::to_string(unit);
    }
    return {};
}

void checkDataManager::awake() {
    Instance = this;
    readData();
}

void checkDataManager::readData() {
    const std::string path = filePath();
    std::optional<checkDataClass> table;
    if (engine::storage::fileExists(path)) {
        engine::log::write("关卡保存数据存在");
        table = datalog::readSaved<checkDataClass>(path, kFileName, checkTable);
    } else {
        engine::log::write("关卡保存数据不存在 ");
    }
    if (!table) {
        const auto text = engine::storage::Resources::loadText(kResource);
        std::string error = text ? std::string() : std::string("not found");
        if (text) {
            table = checkDataClass::parse(*text, &error);
            if (table) error = checkTable(*table);
        }
        if (!error.empty()) {
            engine::log::write(std::string("内置数据损坏: ") + kResource + " (" + datalog::oneLine(error) +
                               ")");
            // A table that parsed but failed checkTable must be dropped here, or it would still be
            // used below. data then becomes empty and findStage returns nullptr for every number.
            table.reset();
        }
    }
    data = table ? std::move(table->checkData) : std::vector<checkDataOne>{};
}

const checkDataOne* checkDataManager::findStage(int n) const {
    if (n < 1 || static_cast<std::size_t>(n) > data.size()) return nullptr;
    return &data[static_cast<std::size_t>(n - 1)];
}

const checkDataOne* checkDataManager::currentStage() const {
    const auto& level = gameDataManager::Level;
    const int type = gameDataManager::LevelType;
    // Level starts out empty, before getData fills it, so the index is checked against its real
    // size.
    if (type < 0 || static_cast<std::size_t>(type) >= level.size()) return nullptr;
    return findStage(level[static_cast<std::size_t>(type)]);
}

int checkDataManager::requestedCE(const checkDataOne& stage) {
    // A soldier level of 3 asks for 4 * 100 = 400.
    return LogiTool::powerPrice(stage.soilderlevel);
}
