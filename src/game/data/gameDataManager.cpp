#include "game/data/gameDataManager.h"

#include "engine/log/Log.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/storage/SettingsStore.h"
#include "game/data/LogiTool.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

constexpr std::size_t kQueueSlots = 5;
constexpr std::size_t kStageTypes = 3;
constexpr int kMaxUpgradeLevel = 10;

std::vector<int> defaultQueue() {
    return {2, 1, 0, 0, 0};
}
std::vector<int> defaultLevel() {
    return {1, 1, 1};
}

// A stored int list, or the fallback (logged) when the key holds something that
// is not a list of `length` ints.
std::vector<int> readList(const std::string& key, std::size_t length, std::vector<int> fallback) {
    auto& store = engine::storage::settings();
    if (!store.hasKey(key)) return fallback;
    const auto text = store.getString(key);
    std::string problem;
    if (!text) {
        problem = "不是文本";
    } else {
        try {
            auto values = LogiTool::StringToArry(*text);
            if (values.size() == length) return values;
            problem = "长度为 " + std::to_string(values.size()) + ", 应为 " + std::to_string(length);
        } catch (const std::invalid_argument&) {
            problem = "不是以逗号分隔的整数";
        }
    }
    engine::log::write("存档数据损坏: " + key + " " + problem + ", 使用默认值 " + LogiTool::ArryToString(fallback));
    return fallback;
}

// A stored int, or the fallback when absent; a key that holds a text is logged.
int readInt(const std::string& key, int fallback) {
    auto& store = engine::storage::settings();
    if (!store.hasKey(key)) return fallback;
    if (const auto v = store.getInt(key)) return *v;
    engine::log::write("存档数据损坏: " + key + " 不是整数, 使用默认值 " + std::to_string(fallback));
    return fallback;
}

// True when the key is absent or holds exactly 1.
bool readBool(const std::string& key) {
    auto& store = engine::storage::settings();
    if (!store.hasKey(key)) return true;
    return store.getInt(key) == 1;
}

// Ids outside 1..9 would index past the soldier table: they become empty slots
// and the filled slots are packed from slot 0. A queue left without any soldier
// (nothing to place in battle) gets the default back.
void repairQueue(std::vector<int>& queue) {
    bool dropped = false;
    std::vector<int> packed;
    for (int id : queue) {
        if (id >= 1 && id <= gameDataManager::soliderNum)
            packed.push_back(id);
        else if (id != 0)
            dropped = true;
    }
    if (packed.empty()) {
        engine::log::write("存档数据损坏: BattleQueue " + LogiTool::ArryToString(queue) +
                           " 没有可用的兵种, 使用默认值 2,1,0,0,0");
        queue = defaultQueue();
        return;
    }
    if (!dropped) return;
    packed.resize(kQueueSlots, 0);
    engine::log::write("存档数据损坏: BattleQueue " + LogiTool::ArryToString(queue) + " 含无效兵种, 改为 " +
                       LogiTool::ArryToString(packed));
    queue = std::move(packed);
}

// Stage numbers count from 1; a smaller one would address the record before the
// first.
void repairLevel(std::vector<int>& level) {
    bool changed = false;
    for (int& n : level)
        if (n < 1) {
            n = 1;
            changed = true;
        }
    if (changed) engine::log::write("存档数据损坏: Level 含小于 1 的关卡, 改为 " + LogiTool::ArryToString(level));
}

int clampLogged(const std::string& key, int value, int lo, int hi, int replacement) {
    if (value >= lo && value <= hi) return value;
    engine::log::write("存档数据损坏: " + key + " = " + std::to_string(value) + " 超出范围, 改为 " +
                       std::to_string(replacement));
    return replacement;
}

} // namespace

void gameDataManager::getData() {
    Level = readList("Level", kStageTypes, defaultLevel());
    repairLevel(Level);
    BattleQueue = readList("BattleQueue", kQueueSlots, defaultQueue());
    repairQueue(BattleQueue);

    LevelType = readInt("LevelType", 0);
    LevelType = clampLogged("LevelType", LevelType, 0, static_cast<int>(kStageTypes) - 1, 0);
    coin = readInt("coin", 0);
    limitLvL = readInt("limitLvL", 1);
    limitLvL =
        clampLogged("limitLvL", limitLvL, 1, kMaxUpgradeLevel, std::clamp(limitLvL, 1, kMaxUpgradeLevel));
    rateLvL = readInt("rateLvL", 1);
    rateLvL = clampLogged("rateLvL", rateLvL, 1, kMaxUpgradeLevel, std::clamp(rateLvL, 1, kMaxUpgradeLevel));

    sound = readBool("sound");
    Vibrate = readBool("Vibrate");

    // Traditional Chinese readers get the English texts: the game ships only
    // Simplified Chinese and English.
    isEnglish = engine::platform::systemLanguageName() != "ChineseSimplified";
}

void gameDataManager::saveData() {
    auto& store = engine::storage::settings();
    store.beginBatch();
    store.setString("Level", LogiTool::ArryToString(Level));
    store.setString("BattleQueue", LogiTool::ArryToString(BattleQueue));
    store.setInt("LevelType", LevelType);
    store.setInt("coin", coin);
    store.setInt("limitLvL", limitLvL);
    store.setInt("rateLvL", rateLvL);
    store.setInt("sound", sound ? 1 : 0);
    store.setInt("Vibrate", Vibrate ? 1 : 0);
    store.commitBatch();
}

void gameDataManager::changeCoin(int num) {
    coin += num;
    saveData();
}
