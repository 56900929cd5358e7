// One soldier type's statistics (`soliderAttribute`) and the JSON form of the
// soldier table (`soldierAttributeData`, one member "soliderList"). The same
// record is also each unit's working copy in battle and the leaders' record.
//
// JSON form: records are objects whose members carry the field names below.
// Reading: a missing member leaves the field at 0 or empty, unknown members are
// ignored, a member of the wrong kind (a text where a number belongs, ...) makes
// the whole text unreadable. Writing: compact, members in declaration order.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct soliderAttribute {
    float ID = 0;         // type id 1..9: position in the table plus 1
    std::string NAME;     // English name; also the unit template "solider/" + NAME
    std::string CN;       // Simplified Chinese name
    std::string OCC;      // "sheilder", "archer", "caster", "rider" (or "leader")
    float ATK = 0;        // damage of one hit before the target's defence
    float DEF = 0;        // taken off every hit this unit receives
    float ATS = 0;        // attack speed: int(100 / ATS) fixed steps between attacks
    float SPD = 0;        // walking speed, world units per second
    float HP = 0;         // hit points
    float ATR = 0;        // reach in hundredths of a world unit
    float AOE = 0;        // area radius in hundredths of a world unit
    std::string ATP;      // "close", "close_aoe", "long", "log_aoe"
    int BTP = 0;          // projectile look of ranged types, from 1
    float EXP = 0;        // energy cost of one placement
    float AREA = 0;       // row width taken in the enemy's deployment
    float LV = 0;         // card level 1..10
    float ISGet = 0;      // 1 when owned
    float CE = 0;         // combat power
    float Coin_lock = 0;  // unlock price in coins, 0 when not sold for coins
    float Video_lock = 0; // > 0 when a rewarded video unlocks it
    float LV_lock = 0;    // level-locked while this exceeds the player's Level[0]

    friend bool operator==(const soliderAttribute&, const soliderAttribute&) = default;
};

// Throws nlohmann::json::exception when j is not an object or a member has the
// wrong kind.
void from_json(const nlohmann::json& j, soliderAttribute& a);
void to_json(nlohmann::ordered_json& j, const soliderAttribute& a);

struct soldierAttributeData {
    std::vector<soliderAttribute> soliderList;

    // The table read from JSON text, or nothing when the text is not JSON of this
    // form; error (when given) then says why in one line.
    [[nodiscard]] static std::optional<soldierAttributeData> parse(std::string_view text,
                                                                   std::string* error = nullptr);
    // Compact JSON, members in declaration order.
    [[nodiscard]] std::string toJson() const;

    friend bool operator==(const soldierAttributeData&, const soldierAttributeData&) = default;
};
