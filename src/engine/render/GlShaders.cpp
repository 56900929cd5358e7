/*
 * Holds the GLSL text for meshes, world-space effects and the screen interface. The strings carry
 * neither a #version line nor a default float precision, so an ES compile needs both put in front.
 * A mesh fragment program is the prelude followed by a body with main(). Varyings pair by name and
 * type, so change both stages together.
 */
#include "engine/render/GlShaders.h"

namespace engine::render::shaders {

// The inverse transpose keeps normals perpendicular under uneven scale: doubling x turns (1, 1, 0)
// into (0.5, 1, 0). It needs an invertible model matrix.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec4 aTint;
uniform mat4 uViewProj;
out vec3 vWorldPos;
out vec3 vLocalPos;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vLocalPos = aPosition;
    vNormal = transpose(inverse(mat3(model))) * aNormal;
    vColor = aColor * aTint;
    vUv = aUv;
    gl_Position = uViewProj * world;
}
)";

// uLightDir points the way the light travels and must have unit length, as only the normal is
// normalised. Ambient is scaled by 1.0 for normals facing up, 0.8 sideways and 0.6 down.
const char* const kMeshFragmentPrelude = R"(
in vec3 vWorldPos;
in vec3 vLocalPos;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform int uHasTexture;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
vec3 lighting(vec3 normal) {
    vec3 n = normalize(normal);
    float diffuse = max(dot(n, -uLightDir), 0.0);
    float sky = 0.5 + 0.5 * n.y;
    return uAmbient * (0.6 + 0.4 * sky) + uLightColor * diffuse;
}
)";

// Clamping comes last, so a tint of 2 can still brighten a texel of 0.4 to 0.8.
const char* const kMeshFragment = R"(
uniform int uLit;
void main() {
    vec4 c = vColor * uColor;
    if (uHasTexture != 0) c *= texture(uTexture, vUv);
    if (uLit != 0) c.rgb *= lighting(gl_FrontFacing ? vNormal : -vNormal);
    fragColor = clamp(c, 0.0, 1.0);
}
)";

const char* const kEffectVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
out vec4 vColor;
out vec2 vUv;
void main() {
    vColor = aColor;
    vUv = aUv;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// vColor stays unclamped so that an alpha above 1 fades late. The soft dot is solid up to radius
// 0.35 and gone from 1.0, which hides the quad's corners at about 1.41.
const char* const kEffectFragment = R"(
in vec4 vColor;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform int uHasTexture;
uniform int uSoftDot;
out vec4 fragColor;
void main() {
    vec4 c = vColor * clamp(uColor, 0.0, 1.0);
    if (uHasTexture != 0) c *= texture(uTexture, vUv);
    if (uSoftDot != 0) {
        float r = length(vUv * 2.0 - 1.0);
        c.a *= 1.0 - smoothstep(0.35, 1.0, r);
    }
    fragColor = c;
}
)";

// Maps pixels to clip space: at width 800, x = 400 gives 0. y = 0 lands at the bottom.
const char* const kSpriteVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kSpriteFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = clamp(vColor, 0.0, 1.0) * texture(uTexture, vUv);
}
)";

} // namespace engine::render::shaders
