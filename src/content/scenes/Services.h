// The objects of the first scene that live for the whole run: the sound
// manager with every interface clip and both music loops, the never-sleep
// switch and the frame-rate watchdog.
#pragma once

namespace content {

// Safe to call again: a second sound manager removes itself.
void buildLastingServices();

} // namespace content
