/*
 * Converts soldier records and their table between memory and JSON. from_json and to_json handle
 * one record and share the same member names, so a field added to one must be added to the other
 * or it is lost between a save and the next load. parse and toJson apply them to the whole list.
 * Errors travel as exceptions up to parse, which turns them into an empty result.
 */
#include "game/data/soliderAttribute.h"

#include "game/data/JsonFields.h"

#include <exception>

using jsonfields::readNumber;
using jsonfields::readText;

void from_json(const nlohmann::json& j, soliderAttribute& a) {
    jsonfields::requireObject(j, "soldier record");
    readNumber(j, "ID", a.ID);
    readText(j, "NAME", a.NAME);
    readText(j, "CN", a.CN);
    readText(j, "OCC", a.OCC);
    readNumber(j, "ATK", a.ATK);
    readNumber(j, "DEF", a.DEF);
    readNumber(j, "ATS", a.ATS);
    readNumber(j, "SPD", a.SPD);
    readNumber(j, "HP", a.HP);
    readNumber(j, "ATR", a.ATR);
    readNumber(j, "AOE", a.AOE);
    readText(j, "ATP", a.ATP);
    readNumber(j, "BTP", a.BTP);
    readNumber(j, "EXP", a.EXP);
    readNumber(j, "AREA", a.AREA);
    readNumber(j, "LV", a.LV);
    readNumber(j, "ISGet", a.ISGet);
    readNumber(j, "CE", a.CE);
    readNumber(j, "Coin_lock", a.Coin_lock);
    readNumber(j, "Video_lock", a.Video_lock);
    readNumber(j, "LV_lock", a.LV_lock);
}

void to_json(nlohmann::ordered_json& j, const soliderAttribute& a) {
    using jsonfields::floatValue;
    // Starting from a new object drops whatever j held before. The members then keep the order of
    // the assignments.
    j = nlohmann::ordered_json::object();
    j["ID"] = floatValue(a.ID);
    j["NAME"] = a.NAME;
    j["CN"] = a.CN;
    j["OCC"] = a.OCC;
    j["ATK"] = floatValue(a.ATK);
    j["DEF"] = floatValue(a.DEF);
    j["ATS"] = floatValue(a.ATS);
    j["SPD"] = floatValue(a.SPD);
    j["HP"] = floatValue(a.HP);
    j["ATR"] = floatValue(a.ATR);
    j["AOE"] = floatValue(a.AOE);
    j["ATP"] = a.ATP;
    j["BTP"] = a.BTP;
    j["EXP"] = floatValue(a.EXP);
    j["AREA"] = floatValue(a.AREA);
    j["LV"] = floatValue(a.LV);
    j["ISGet"] = floatValue(a.ISGet);
    j["CE"] = floatValue(a.CE);
    j["Coin_lock"] = floatValue(a.Coin_lock);
    j["Video_lock"] = floatValue(a.Video_lock);
    j["LV_lock"] = floatValue(a.LV_lock);
}

std::optional<soldierAttributeData> soldierAttributeData::parse(std::string_view text, std::string* error) {
    try {
        const auto j = nlohmann::json::parse(text.begin(), text.end());
        jsonfields::requireObject(j, "soldier table");
        soldierAttributeData out;
        // A missing list gives an empty table and is not an error.
        if (const auto* list = jsonfields::member(j, "soliderList")) {
            if (!list->is_array()) throw std::invalid_argument("member soliderList is not a list");
            out.soliderList.reserve(list->size());
            // One unreadable record throws and discards the records read before it, so a table is
            // never half loaded.
            for (const auto& rec : *list)
                out.soliderList.push_back(rec.get<soliderAttribute>());
        }
        return out;
    } catch (const std::exception& e) {
        // error is written only on failure, and may be null when the caller does not need the
        // reason.
        if (error) *error = e.what();
        return std::nullopt;
    }
}

std::string soldierAttributeData::toJson() const {
    // The explicit array makes an empty table come out as [], where a default value would be
    // written as null.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& rec : soliderList)
        list.push_back(rec);
    nlohmann::ordered_json j;
    j["soliderList"] = std::move(list);
    // Texts that are not valid UTF-8 (only a damaged save could bring them in)
    // are written with replacement characters rather than failing the save.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
