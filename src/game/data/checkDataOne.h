// One stage record (`checkDataOne`) and the JSON form of the stage table
// (`checkDataClass`, one member "checkData"). Stage number n is record n - 1.
//
// JSON form: records are objects of integers under the field names below. A
// missing member reads as 0, unknown members are ignored, a member that is not
// a number makes the whole text unreadable.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct checkDataOne {
    int Level = 0;   // the stage's number (the position in the list decides)
    int upper = 0;   // enemy energy-limit level
    int recover = 0; // enemy energy-refill level
    int unit1 = 0;   // enemy soldier type ids 1..9, 0 for an empty slot
    int unit2 = 0;
    int unit3 = 0;
    int unit4 = 0;
    int soilderlevel = 0; // level of every enemy soldier of the stage
    int reword = 0;       // coins paid for a win

    friend bool operator==(const checkDataOne&, const checkDataOne&) = default;
};

// Throws when j is not an object or a member is not a number.
void from_json(const nlohmann::json& j, checkDataOne& c);
void to_json(nlohmann::ordered_json& j, const checkDataOne& c);

struct checkDataClass {
    std::vector<checkDataOne> checkData;

    // The table read from JSON text, or nothing when the text is not JSON of this
    // form; error (when given) then says why in one line.
    [[nodiscard]] static std::optional<checkDataClass> parse(std::string_view text,
                                                             std::string* error = nullptr);
    [[nodiscard]] std::string toJson() const;

    friend bool operator==(const checkDataClass&, const checkDataClass&) = default;
};
