// The event codes of the game's event bus and their names. Each code carries one
// fixed payload; the comments say what it is and who sends it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class EventType : int32_t {
    AttackSoldier = 0,       // (name of the unit hit, attacker's occupation, attacker's attack)
    SoldierDeath = 1,        // (name of the unit that died), for the other units
    SoldierDeath_toMain = 2, // (name of the unit that died), for the battle director
    CreateSoldier = 3,       // (force of the soldier just made ready)
    GameOver = 4,            // (force of the side whose leader fell)
    GuideStart = 5,          // no payload: the tutorial moved to its next step
    GuideComplete = 6,       // (tutorial step just completed)
    GuideTest = 7,           // no payload: a tutorial step may begin now
    AddCoin = 8,             // no payload: coins were paid, refresh coin displays
};

// The code's name as written above ("GameOver" for 4). A value outside the list
// is written as its decimal number, so messages about it stay readable.
inline std::string eventTypeName(EventType code) {
    switch (code) {
    case EventType::AttackSoldier:
        return "AttackSoldier";
    case EventType::SoldierDeath:
        return "SoldierDeath";
    case EventType::SoldierDeath_toMain:
        return "SoldierDeath_toMain";
    case EventType::CreateSoldier:
        return "CreateSoldier";
    case EventType::GameOver:
        return "GameOver";
    case EventType::GuideStart:
        return "GuideStart";
    case EventType::GuideComplete:
        return "GuideComplete";
    case EventType::GuideTest:
        return "GuideTest";
    case EventType::AddCoin:
        return "AddCoin";
    }
    return std::to_string(static_cast<int32_t>(code));
}
