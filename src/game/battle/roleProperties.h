// The record every unit and leader carries: its side, its soldier type, its
// state, its own copy of its statistics (battle damage is taken from this copy,
// never from the tables) and the battle director it belongs to.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/data/soliderAttribute.h"

#include <cstdint>

class actionControl;
class gamePlayManager;

// The state of a unit or a leader.
enum class ActionType : std::int32_t {
    init = 0,
    attack = 1,
    move = 2,
    dide = 3,
    idle = 4,
    win = 5,
    attacked = 6, // leaders only
};

class roleProperties : public engine::Component {
public:
    // The state field: read and written like an ActionType, and every write
    // is passed on to the unit controller that keeps a copy (see
    // tellStateTo).
    class stateField {
    public:
        explicit stateField(roleProperties& record) noexcept : record_(record) {}
        stateField(const stateField&) = delete;
        stateField& operator=(const stateField& other) { return *this = ActionType(other); }
        stateField& operator=(ActionType s) {
            value_ = s;
            record_.passOnState();
            return *this;
        }
        operator ActionType() const noexcept { return value_; }

    private:
        ActionType value_ = ActionType::init;
        roleProperties& record_;
    };

    int force = 0;  // 0 the player's side, 1 the enemy's
    int typeID = 0; // soldier type index 0..8
    stateField Action_type{*this};
    soliderAttribute Attribute;
    engine::Ref<gamePlayManager> gameC;

    // Fills a new unit's record. Side 1 takes the base record of its type at the
    // enemy soldier level of the stage being played; side 0 takes a copy of the
    // player's live record of its type.
    // Its body colliders are tagged with bodyTag(force) as well.
    void initProper(int force0, int typeID0, gamePlayManager* gameC0);

    // The tag a unit's body collider carries once its side is known: a range
    // sensor tells a friend from a foe by it without opening the other
    // object. 0 (untagged) says nothing about the side.
    [[nodiscard]] static constexpr std::uint32_t bodyTag(int force) noexcept {
        return 1u + static_cast<std::uint32_t>(force);
    }

    // The level enemy soldiers get in the stage being played: the stage table's
    // `soilderlevel` for stage number Level[LevelType]; past the table, the level
    // of the table's last stage (1 when the table is empty).
    [[nodiscard]] static int enemySoldierLevel();

    // The unit controller reads the state several times a step: rather than
    // look the record up each time, it keeps a copy that this record keeps
    // up to date, from now on and until its end (one reader at a time; the
    // one before is told to read the record again). The copy is kept only
    // once this record is awake, since only then is its end heard.
    void tellStateTo(actionControl* reader);

    void awake() override;
    void onDestroy() override;

private:
    void passOnState();
    engine::Ref<actionControl> stateReader_;
    bool awake_ = false;
};
