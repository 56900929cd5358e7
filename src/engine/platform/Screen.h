// Facts about the screen the game is shown on. The dots per inch come from the
// display once the video system is running; before that (headless runs, tests)
// a default stands in, which the driver can change.
#pragma once

namespace engine::platform {

// The density a phone screen has at scale 1 (one dot per density-independent pixel).
inline constexpr float kDefaultScreenDpi = 160.0f;

// Dots per inch of the main display: an override when one is set, else the
// display's diagonal density when video is initialised and the display reports
// one, else the default. Always greater than zero.
[[nodiscard]] float screenDpi();

// The value used when the display cannot tell (starts at kDefaultScreenDpi).
// Values of zero or less are ignored.
void setDefaultScreenDpi(float dpi);

// Fixes screenDpi() to this value whatever the display says, for tests and
// for trying other densities on the desktop. Zero or less removes the override.
void setScreenDpiForTests(float dpi);

} // namespace engine::platform
