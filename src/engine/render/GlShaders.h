// GLSL sources of the built-in programs, written for "#version 330 core" and
// kept within GLSL ES 3.00 so that only the version line differs on ES.
#pragma once

namespace engine::render::shaders {

// Mesh vertex program: per-vertex position, normal, colour, uv; per-instance
// model matrix (locations 4 to 7) and tint (8).
extern const char* const kMeshVertex;
// Declarations every mesh fragment program starts with (see Material.h).
extern const char* const kMeshFragmentPrelude;
// The built-in mesh fragment program (lit or unlit, colour, texture).
extern const char* const kMeshFragment;
// Lines, trails and particles: world-space vertices with colour and uv.
extern const char* const kEffectVertex;
extern const char* const kEffectFragment;
// The interface: screen-pixel vertices with uv and colour.
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;

} // namespace engine::render::shaders
