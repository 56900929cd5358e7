/*
 * Turns the stage table into JSON and back, one record at a time. parse walks the list and
 * from_json fills each record; a failure is thrown and becomes an empty result in parse, so a
 * caller gets the full table or none. toJson writes the same member names that parse reads.
 */
#include "game/data/checkDataOne.h"

#include "game/data/JsonFields.h"

#include <exception>

using jsonfields::readNumber;

void from_json(const nlohmann::json& j, checkDataOne& c) {
    jsonfields::requireObject(j, "stage record");
    readNumber(j, "Level", c.Level);
    readNumber(j, "upper", c.upper);
    readNumber(j, "recover", c.recover);
    readNumber(j, "unit1", c.unit1);
    readNumber(j, "unit2", c.unit2);
    readNumber(j, "unit3", c.unit3);
    readNumber(j, "unit4", c.unit4);
    readNumber(j, "soilderlevel", c.soilderlevel);
    readNumber(j, "reword", c.reword);
}

void to_json(nlohmann::ordered_json& j, const checkDataOne& c) {
    // The ordered object keeps the members in the sequence written here.
    j = nlohmann::ordered_json::object();
    j["Level"] = c.Level;
    j["upper"] = c.upper;
    j["recover"] = c.recover;
    j["unit1"] = c.unit1;
    j["unit2"] = c.unit2;
    j["unit3"] = c.unit3;
    j["unit4"] = c.unit4;
    j["soilderlevel"] = c.soilderlevel;
    j["reword"] = c.reword;
}

std::optional<checkDataClass> checkDataClass::parse(std::string_view text, std::string* error) {
    try {
        const auto j = nlohmann::json::parse(text.begin(), text.end());
        jsonfields::requireObject(j, "stage table");
        checkDataClass out;
        // A table without this member is accepted and comes out empty, while a member that is not
        // a list is refused.
        if (const auto* list = jsonfields::member(j, "checkData")) {
            if (!list->is_array()) throw std::invalid_argument("member checkData is not a list");
            out.checkData.reserve(list->size());
            for (const auto& rec : *list)
                out.checkData.push_back(rec.get<checkDataOne>());
        }
        return out;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

std::string checkDataClass::toJson() const {
    // Made an array from the start, so that an empty table is written as [] and not as null.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& rec : checkData)
        list.push_back(rec);
    nlohmann::ordered_json j;
    j["checkData"] = std::move(list);
    return j.dump();
}
