// A timed event of an animation clip and the interface through which a
// component receives it. When a playing clip passes an event's time, its
// animator offers the event to every component of its object that implements
// AnimationEventReceiver; that is how an attack clip's hit moment or the end of
// a death clip reaches the game's logic.
#pragma once

#include <string>

namespace engine::anim {

struct AnimationEvent {
    float time = 0.0f; // seconds into the clip
    std::string name;  // the operation it asks for ("AttackEnemy")
    // Optional arguments; the receiver reads the ones its operation takes.
    std::string stringArg;
    float floatArg = 0.0f;
    int intArg = 0;
};

// Implemented by components that carry out animation events:
//
//   bool onAnimationEvent(const engine::anim::AnimationEvent& e) override {
//       if (e.name == "AttackEnemy") AttackEnemy();
//       else if (e.name == "soliderDestroy") soliderDestroy();
//       else return false;
//       return true;
//   }
//
// Every component of the animator's object that is still alive when the event
// reaches it is asked, enabled or not, in the order the components were added.
// Return true when the name is one of yours; an event no component takes is
// logged once per controller and otherwise ignored.
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    virtual bool onAnimationEvent(const AnimationEvent& event) = 0;
};

} // namespace engine::anim
