// Procedural pictures: the occupation badges, the skull marker, and the card
// pictures composed from a render of a soldier model over a background in
// its occupation's colour. All are plain RGBA pictures (rows top first);
// Textures.h turns them into named textures.
#pragma once

#include "engine/render/Picture.h"

#include <glm/glm.hpp>

#include <string_view>

namespace content::models {

inline constexpr int kBadgeSize = 128;
inline constexpr int kCardSize = 256;
inline constexpr int kIconSize = 128;

// The occupation of a soldier type as the shipped soldier table gives it
// ("sheilder", "archer", "caster", "rider"); "" out of range.
[[nodiscard]] const char* occupationOf(int typeIndex);
// The badge colour of an occupation (grey for anything else).
[[nodiscard]] glm::vec4 occupationColor(std::string_view occupation);

// A round badge with the occupation's icon: a shield ("sheilder"), a bow with
// an arrow ("archer"), a staff with a star ("caster"), a horse head ("rider").
// An empty picture for any other name.
[[nodiscard]] engine::Picture badgePicture(std::string_view occupation, int size = kBadgeSize);

// The skull marker: a white skull with see-through eyes and nose (the game
// tints it), and the glow shown behind it (white, tinted too).
[[nodiscard]] engine::Picture skullPicture(int size = kIconSize);
[[nodiscard]] engine::Picture skullGlowPicture(int size = kIconSize);

// The card of a soldier type: the background of its occupation, the model
// render (premultiplied RGBA with a clear background, any size; the model
// should fill it) and the frame. Without a render the badge stands in.
[[nodiscard]] engine::Picture composeCard(int typeIndex, const engine::Picture* render, int size = kCardSize);
// An icon picture: a round glow in `color` behind a render (premultiplied).
[[nodiscard]] engine::Picture composeIcon(const engine::Picture& render, const glm::vec4& color,
                                          int size = kIconSize);

} // namespace content::models
