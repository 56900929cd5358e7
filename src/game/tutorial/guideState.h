// The tutorial's progress as the rest of the game reads it: tapNum, the next
// tutorial step to run (0 to 9). The tutorial state machine keeps it up to date
// and owns it; screens and helpers that only ask "which step is due?" read it
// here, so they need not know the state machine.
#pragma once

class guideState {
public:
    guideState() = delete;

    // The next tutorial step to run; 0 until the tutorial says otherwise.
    static inline int tapNum = 0;
};
