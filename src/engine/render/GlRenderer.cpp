/*
 * Draws prepared camera frames and sprites with OpenGL, and keeps GPU copies of meshes, textures
 * and shader programs in step with their CPU originals. Copies are made on first use, found by id,
 * and uploaded again when the original's version differs. A frame runs beginFrame, drawCamera for
 * the cameras, beginOverlays and sprites, then endFrame; beginFrame decides whether the screen is
 * the window itself or an offscreen target that endFrame stretches onto it. The GL state and
 * object ids live in Impl, which the sprite batch shares by reference. A current GL context is
 * needed throughout.
 */
#include "engine/render/GlRenderer.h"

#include "engine/log/Log.h"
#include "engine/platform/Display.h"
#include "engine/render/Camera.h"
#include "engine/render/GlShaders.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderResource.h"
#include "engine/render/Texture.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
namespace {

// Interleaved layout of the vertex buffers built in mesh(). Its fields feed attribute locations 0
// to 3 in this order, so a change here needs the matching pointer setup there and in the mesh
// vertex shader.
struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec4 color;
    glm::vec2 uv;
};

// GPU copy of one mesh. The version is that of the data last uploaded; a vao of 0 means that no GL
// objects have been made yet.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    std::uint64_t version = 0;
};

// GPU copy of a texture or a render texture; both kinds share one map, and the shutdown and
// release code tells them apart by whether fbo and depth are set.
struct GpuTexture {
    GLuint texture = 0;
    GLuint fbo = 0;   // render textures only
    GLuint depth = 0; // render textures only
    std::uint64_t version = 0;
};

// A linked mesh shader with its uniform locations. A location of -1 means the program has no such
// uniform, and GL ignores a value set there, so custom shaders may leave out what they don't use.
struct MeshProgram {
    GLuint id = 0;
    GLint viewProj = -1, color = -1, texture = -1, hasTexture = -1, lit = -1;
    GLint lightDir = -1, lightColor = -1, ambient = -1;
    // Locations of material-defined values, filled by drawCamera as names turn up; names the
    // shader lacks are kept too, as -1, so they are not looked up again.
    std::unordered_map<std::string, GLint> floats;
    std::string source; // the registered source it was built from (custom shaders)
    bool failed = false;
};

std::string header() {
    // The version directive must come before any other code in a shader, so this is put in front
    // of each source. ES fragment shaders have no default precision for float, hence the extra
    // lines there.
    return epoxy_is_desktop_gl() ? "#version 330 core\n"
                                 : "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

// Compiles one shader stage and returns its id, or 0 after logging the driver's message under the
// name given in what. The caller owns the shader that comes back.
GLuint compile(GLenum type, const std::string& source, const char* what) {
    GLuint s = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The reported length counts the closing zero and may be 0 when there is no message; at
        // least one byte keeps the string valid, and c_str() below stops at that zero.
        std::string info(static_cast<std::size_t>(std::max(len, 1)), '\0');
        glGetShaderInfoLog(s, len, nullptr, info.data());
        log::write(std::string("shader did not compile (") + what + "): " + info.c_str());
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Builds a program from two stages, or returns 0 after logging. Both stages are compiled before
// either result is checked, so errors in both show up in the log at once.
GLuint link(const std::string& vs, const std::string& fs, const char* what) {
    GLuint v = compile(GL_VERTEX_SHADER, header() + vs, what);
    GLuint f = compile(GL_FRAGMENT_SHADER, header() + fs, what);
    if (!v || !f) {
        // One stage may have compiled although the other failed, and it would leak without this.
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // GL only marks attached shaders for deletion and frees them along with the program, so this
    // is fine right after linking and covers the failure path below as well.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::string info(static_cast<std::size_t>(std::max(len, 1)), '\0');
        glGetProgramInfoLog(p, len, nullptr, info.data());
        log::write(std::string("shader did not link (") + what + "): " + info.c_str());
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Sets the blend state for a mode. Colour and alpha have separate factors so that the alpha left
// in a render texture stays meaningful when that texture is itself blended later.
void setBlend(BlendMode mode) {
    switch (mode) {
    case BlendMode::Opaque:
        glDisable(GL_BLEND);
        break;
    case BlendMode::Transparent:
        glEnable(GL_BLEND);
        // Alpha adds up as coverage: 0.5 drawn over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75. With the
        // colour factors used for alpha too, it would come out as 0.5.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case BlendMode::Additive:
        glEnable(GL_BLEND);
        // The colour is added on top of what is there, while the zero and one factors leave the
        // target's alpha as it was.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        break;
    }
}

} // namespace

// The GL side of the renderer: object ids plus the methods that create, refresh and delete them.
// It stays at one address for its whole life, because the sprite batch keeps a reference to it.
struct GlRenderer::Impl {
    // Keyed by the material's shader key. Key 0 is the built-in program, put in by init() and
    // relied on by meshProgram() as the fallback.
    std::unordered_map<std::uint32_t, MeshProgram> meshPrograms;
    GLuint effectProgram = 0, spriteProgram = 0;
    GLint effViewProj = -1, effColor = -1, effTexture = -1, effHasTexture = -1, effSoftDot = -1;
    GLint sprScreen = -1, sprTexture = -1;
    // Holds the instances of all batches of one camera; drawCamera refills it for each camera that
    // has meshes.
    GLuint instanceVbo = 0;
    GLuint effectVao = 0, effectVbo = 0;
    GLuint spriteVao = 0, spriteVbo = 0;
    // One white pixel, bound where a material or sprite has no texture, so that the sampler has a
    // complete texture to read.
    GLuint white = 0;
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    std::unordered_map<std::uint64_t, GpuTexture> textures;
    // The screen target used when a render resolution differs from the window.
    GLuint screenFbo = 0, screenColor = 0, screenDepth = 0;
    // The size screenColor and screenDepth were last allocated with, compared in
    // ensureScreenTarget to avoid allocating them again each frame.
    glm::ivec2 screenTargetSize{0, 0};
    glm::ivec2 screenSize{0, 0};
    bool useScreenTarget = false;

    bool init();
    void shutdown();
    MeshProgram* meshProgram(const Material& material);
    bool buildMeshProgram(MeshProgram& p, const std::string& fragmentBody, const char* what);
    const GpuMesh* mesh(const Mesh& m);
    GLuint texture(const Texture& t);
    const GpuTexture* target(const RenderTexture& t);
    void releaseFreed();
    void bindScreen();
    void ensureScreenTarget(const glm::ivec2& size);
    void drawSprites(const glm::ivec2& size, std::span<const SpriteVertex> vertices,
                     std::span<const SpriteDraw> draws);
};

namespace {

// Passes finished sprite geometry on to Impl::drawSprites, which keeps the GL calls in one place.
// It owns nothing and needs the Impl to outlive its last submit.
class GlSpriteBatch final : public SpriteBatch {
public:
    explicit GlSpriteBatch(GlRenderer::Impl& gl) : gl_(gl) {}

protected:
    void submit(const glm::ivec2& size, std::span<const SpriteVertex> vertices,
                std::span<const SpriteDraw> draws) override {
        gl_.drawSprites(size, vertices, draws);
    }

private:
    GlRenderer::Impl& gl_;
};

} // namespace

// Links the shared vertex shader with the prelude plus the given fragment body, then looks up the
// uniforms. On failure it sets failed, which meshProgram() reads to fall back to the built-in
// program.
bool GlRenderer::Impl::buildMeshProgram(MeshProgram& p, const std::string& fragmentBody, const char* what) {
    p.id = link(render::shaders::kMeshVertex,
                std::string(render::shaders::kMeshFragmentPrelude) + fragmentBody, what);
    if (!p.id) {
        p.failed = true;
        return false;
    }
    p.viewProj = glGetUniformLocation(p.id, "uViewProj");
    p.color = glGetUniformLocation(p.id, "uColor");
    p.texture = glGetUniformLocation(p.id, "uTexture");
    p.hasTexture = glGetUniformLocation(p.id, "uHasTexture");
    p.lit = glGetUniformLocation(p.id, "uLit");
    p.lightDir = glGetUniformLocation(p.id, "uLightDir");
    p.lightColor = glGetUniformLocation(p.id, "uLightColor");
    p.ambient = glGetUniformLocation(p.id, "uAmbient");
    // Cached locations belong to one linked program and mean nothing in another.
    p.floats.clear();
    return true;
}

// Creates what each frame needs: the built-in programs, the streaming buffers and the white
// texture. It can stop halfway and return false; create() then calls shutdown() to delete what was
// made up to that point.
bool GlRenderer::Impl::init() {
    MeshProgram builtIn;
    if (!buildMeshProgram(builtIn, render::shaders::kMeshFragment, "mesh")) return false;
    meshPrograms.emplace(0u, builtIn);

    effectProgram = link(render::shaders::kEffectVertex, render::shaders::kEffectFragment, "effects");
    spriteProgram = link(render::shaders::kSpriteVertex, render::shaders::kSpriteFragment, "sprites");
    if (!effectProgram || !spriteProgram) return false;
    effViewProj = glGetUniformLocation(effectProgram, "uViewProj");
    effColor = glGetUniformLocation(effectProgram, "uColor");
    effTexture = glGetUniformLocation(effectProgram, "uTexture");
    effHasTexture = glGetUniformLocation(effectProgram, "uHasTexture");
    effSoftDot = glGetUniformLocation(effectProgram, "uSoftDot");
    sprScreen = glGetUniformLocation(spriteProgram, "uScreen");
    sprTexture = glGetUniformLocation(spriteProgram, "uTexture");

    glGenBuffers(1, &instanceVbo);

    glGenVertexArrays(1, &effectVao);
    glGenBuffers(1, &effectVbo);
    // The vertex array records the attribute layout together with the buffer bound at the time of
    // each pointer call. The buffer must therefore be bound first, and drawing later needs only
    // this array and fresh data in the same buffer.
    glBindVertexArray(effectVao);
    glBindBuffer(GL_ARRAY_BUFFER, effectVbo);
    const auto es = static_cast<GLsizei>(sizeof(render::EffectVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, es,
                          reinterpret_cast<void*>(offsetof(render::EffectVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, es,
                          reinterpret_cast<void*>(offsetof(render::EffectVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, es,
                          reinterpret_cast<void*>(offsetof(render::EffectVertex, uv)));

    glGenVertexArrays(1, &spriteVao);
    glGenBuffers(1, &spriteVbo);
    glBindVertexArray(spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
    const auto ss = static_cast<GLsizei>(sizeof(SpriteVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, ss,
                          reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ss, reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, ss,
                          reinterpret_cast<void*>(offsetof(SpriteVertex, color)));
    glBindVertexArray(0);

    const std::uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    // GL's default minifying filter expects mipmaps, without which this texture would count as
    // incomplete and not give white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

// Deletes the GL objects held here. It also works after a partial init(), since ids not yet made
// are 0 and GL ignores 0 in its delete calls. The context must still be current.
void GlRenderer::Impl::shutdown() {
    for (auto& [k, p] : meshPrograms)
        if (p.id) glDeleteProgram(p.id);
    meshPrograms.clear();
    if (effectProgram) glDeleteProgram(effectProgram);
    if (spriteProgram) glDeleteProgram(spriteProgram);
    for (auto& [k, m] : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    meshes.clear();
    for (auto& [k, t] : textures) {
        glDeleteTextures(1, &t.texture);
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    }
    textures.clear();
    GLuint buffers[] = {instanceVbo, effectVbo, spriteVbo};
    glDeleteBuffers(3, buffers);
    GLuint vaos[] = {effectVao, spriteVao};
    glDeleteVertexArrays(2, vaos);
    if (white) glDeleteTextures(1, &white);
    if (screenFbo) glDeleteFramebuffers(1, &screenFbo);
    if (screenColor) glDeleteTextures(1, &screenColor);
    if (screenDepth) glDeleteRenderbuffers(1, &screenDepth);
}

// Picks the program for a material and builds custom ones on first use. It returns the built-in
// program when the shader is not registered or did not build, so the result is never null. The
// pointers stay valid while other programs are added, because unordered_map does not move its
// elements.
MeshProgram* GlRenderer::Impl::meshProgram(const Material& material) {
    const std::uint32_t key = material.shaderKey();
    MeshProgram& builtIn = meshPrograms.at(0u);
    if (key == 0) return &builtIn;
    const std::string* src = materialShaderSource(material.shader());
    if (!src) return &builtIn; // named but never registered: draw it plainly
    MeshProgram& p = meshPrograms[key];
    if (p.source != *src) { // new, or registered again with other code
        if (p.id) glDeleteProgram(p.id);
        p = MeshProgram{};
        // Stored before building, so a source that fails is remembered and is neither compiled nor
        // logged again until other code is registered under that name.
        p.source = *src;
        buildMeshProgram(p, *src, material.shader().c_str());
    }
    return p.failed ? &builtIn : &p;
}

// Returns the GPU copy of a mesh, uploading it when the versions differ. A new entry has version
// 0, so meshes have to report some other version to be uploaded at all. After an upload the mesh's
// own vertex array and vertex buffer stay bound, which drawCamera has to allow for.
const GpuMesh* GlRenderer::Impl::mesh(const Mesh& m) {
    GpuMesh& g = meshes[m.id()];
    if (g.version == m.version()) return &g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        const auto s = static_cast<GLsizei>(sizeof(MeshVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, s,
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, s,
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, s,
                              reinterpret_cast<void*>(offsetof(MeshVertex, color)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        // The index buffer binding is part of the vertex array's state, so binding the array later
        // brings it back; the array buffer binding is not, which is why the branch below binds vbo
        // itself.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        // Per-instance attributes; their pointers are set for every batch.
        for (GLuint loc = 4; loc <= 8; ++loc) {
            glEnableVertexAttribArray(loc);
            // A divisor of 1 moves on once per instance instead of once per vertex. Locations 4 to
            // 7 take the four columns of the model matrix, since one attribute holds at most four
            // floats, and 8 takes the tint.
            glVertexAttribDivisor(loc, 1);
        }
    } else {
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    }
    std::vector<MeshVertex> vertices(m.vertexCount());
    // The mesh keeps positions, normals, colours and uvs apart; each of them must have an entry
    // for every vertex, as they are read here by the same index.
    for (std::size_t i = 0; i < vertices.size(); ++i)
        vertices[i] = {m.positions()[i], m.normals()[i], m.colors()[i], m.uvs()[i]};
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices().size() * sizeof(std::uint32_t)),
                 m.indices().data(), GL_STATIC_DRAW);
    g.indexCount = static_cast<GLsizei>(m.indices().size());
    g.version = m.version();
    return &g;
}

// Returns the texture id to bind for a picture or a render texture, uploading the picture first
// when its version differs. An upload leaves the texture bound on the active unit, so callers bind
// the returned id afterwards.
GLuint GlRenderer::Impl::texture(const Texture& t) {
    if (t.isRenderTarget()) {
        const GpuTexture* g = target(static_cast<const RenderTexture&>(t));
        // A render texture whose framebuffer could not be made shows as white.
        return g ? g->texture : white;
    }
    GpuTexture& g = textures[t.id()];
    if (g.version == t.version()) return g.texture;
    if (!g.texture) glGenTextures(1, &g.texture);
    glBindTexture(GL_TEXTURE_2D, g.texture);
    // GL's first row is v = 0, the bottom: upload the picture bottom row first.
    Picture flipped = t.picture();
    // The flip works on a copy, so the picture held by the texture keeps its top-down rows.
    flipped.flipVertically();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (flipped.empty()) {
        // An empty picture becomes one white pixel, which leaves the colours it is multiplied with
        // unchanged.
        const std::uint8_t px[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, flipped.width, flipped.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     flipped.pixels.data());
    }
    const bool nearest = t.filter() == Texture::Filter::Nearest;
    // Mipmaps are computed from the level just uploaded, so this has to follow the upload and be
    // repeated with each new version.
    if (t.mipmaps()) glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    t.mipmaps() ? (nearest ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR)
                                : (nearest ? GL_NEAREST : GL_LINEAR));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
    // Clamping stops the opposite edge from bleeding in when linear filtering samples right at the
    // border.
    const GLint wrap = t.wrap() == Texture::Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    g.version = t.version();
    return g.texture;
}

// Returns a colour texture, depth buffer and framebuffer for a render texture, allocating storage
// of its present size when the version differs. The ids are reused on a new version; only the
// storage behind them is replaced, and the old contents are lost.
const GpuTexture* GlRenderer::Impl::target(const RenderTexture& t) {
    GpuTexture& g = textures[t.id()];
    if (g.version == t.version() && g.fbo) return &g;
    if (!g.texture) glGenTextures(1, &g.texture);
    if (!g.depth) glGenRenderbuffers(1, &g.depth);
    if (!g.fbo) glGenFramebuffers(1, &g.fbo);
    glBindTexture(GL_TEXTURE_2D, g.texture);
    // The null pointer reserves storage without filling it; the pixels are undefined until a
    // camera clears or draws them.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, t.width(), t.height());
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.texture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        log::write("render texture could not be made (" + std::to_string(t.width()) + " x " +
                   std::to_string(t.height()) + ")");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return nullptr;
    }
    // Recorded only after the completeness check, so a failed attempt is not taken for a finished
    // one.
    g.version = t.version();
    return &g;
}

// Deletes the GPU copies of resources reported as released. An id is looked for among the meshes
// first and then among the textures, so the two must not share ids; an id found in neither was
// never uploaded here and needs nothing.
void GlRenderer::Impl::releaseFreed() {
    for (std::uint64_t id : render::takeReleasedResources()) {
        if (auto it = meshes.find(id); it != meshes.end()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            meshes.erase(it);
        } else if (auto tt = textures.find(id); tt != textures.end()) {
            glDeleteTextures(1, &tt->second.texture);
            if (tt->second.fbo) glDeleteFramebuffers(1, &tt->second.fbo);
            if (tt->second.depth) glDeleteRenderbuffers(1, &tt->second.depth);
            textures.erase(tt);
        }
    }
}

// Makes the offscreen screen target, or gives it new storage when the wanted size changes. With an
// unchanged size it returns without touching any GL state, and it is beginFrame's bindScreen()
// that then binds the framebuffer.
void GlRenderer::Impl::ensureScreenTarget(const glm::ivec2& size) {
    if (screenFbo && screenTargetSize == size) return;
    if (!screenFbo) {
        glGenFramebuffers(1, &screenFbo);
        glGenTextures(1, &screenColor);
        glGenRenderbuffers(1, &screenDepth);
    }
    glBindTexture(GL_TEXTURE_2D, screenColor);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindRenderbuffer(GL_RENDERBUFFER, screenDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, screenFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, screenColor, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, screenDepth);
    screenTargetSize = size;
}

void GlRenderer::Impl::bindScreen() {
    // Framebuffer 0 is the window's own. Drawing meant for the screen has to come through here, or
    // it would bypass the offscreen target and be covered by the stretch in endFrame.
    glBindFramebuffer(GL_FRAMEBUFFER, useScreenTarget ? screenFbo : 0);
}

// Uploads all sprite vertices at once and then draws them in the order given, so later draws cover
// earlier ones. Depth testing is off, which also keeps sprites from writing depth. The scissor and
// texture are set for each draw.
void GlRenderer::Impl::drawSprites(const glm::ivec2& size, std::span<const SpriteVertex> vertices,
                                   std::span<const SpriteDraw> draws) {
    bindScreen();
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    setBlend(BlendMode::Transparent);
    glUseProgram(spriteProgram);
    glUniform2f(sprScreen, static_cast<float>(size.x), static_cast<float>(size.y));
    glUniform1i(sprTexture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(),
                 GL_STREAM_DRAW);
    for (const SpriteDraw& d : draws) {
        if (d.clip) {
            glEnable(GL_SCISSOR_TEST);
            // Fractions are dropped towards zero. Negative sizes are raised to 0, which draws
            // nothing, because GL rejects a negative scissor size and would keep the previous
            // rectangle.
            glScissor(static_cast<GLint>(d.clip->x), static_cast<GLint>(d.clip->y),
                      static_cast<GLsizei>(std::max(d.clip->z, 0.0f)),
                      static_cast<GLsizei>(std::max(d.clip->w, 0.0f)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, d.texture ? texture(*d.texture) : white);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(d.firstVertex), static_cast<GLsizei>(d.vertexCount));
    }
    // The test would otherwise go on cutting later clears and the blit in endFrame, both of which
    // obey it.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

// ---- GlRenderer ----

std::unique_ptr<GlRenderer> GlRenderer::create() {
    if (!SDL_GL_GetCurrentContext()) {
        log::write("renderer not started: no current OpenGL context");
        return nullptr;
    }
    const int version = epoxy_gl_version();
    const bool desktop = epoxy_is_desktop_gl();
    // Versions come as ten times major plus minor, so 33 means 3.3 and 46 is logged as 4.6. The
    // limits match the two shader headers: 3.3 for desktop GL and 3.0 for ES.
    if ((desktop && version < 33) || (!desktop && version < 30)) {
        log::write("renderer not started: OpenGL " + std::to_string(version / 10) + "." +
                   std::to_string(version % 10) + (desktop ? "" : " ES") + " is too old");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    if (!impl->init()) {
        impl->shutdown();
        log::write("renderer not started: its shaders could not be built");
        return nullptr;
    }
    return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(impl)));
}

// The base class is initialised before impl_, so the batch takes its reference while impl still
// owns the object. Moving the pointer afterwards does not move the object, so the reference stays
// good.
GlRenderer::GlRenderer(std::unique_ptr<Impl> impl)
    : Renderer(std::make_unique<GlSpriteBatch>(*impl)), impl_(std::move(impl)) {
    render::beginReleaseTracking();
}

GlRenderer::~GlRenderer() {
    render::endReleaseTracking();
    // The delete calls need a current context; when it is already gone they are skipped.
    if (SDL_GL_GetCurrentContext()) impl_->shutdown();
}

// Starts a frame: drops the GPU copies of released resources, chooses the screen target and clears
// it. useScreenTarget then holds until the next beginFrame, so drawing, reading back and the final
// stretch agree on what the screen is.
void GlRenderer::beginFrame(const glm::ivec2& screenSize) {
    Impl& gl = *impl_;
    gl.releaseFreed();
    gl.screenSize = screenSize;
    // The detour through an offscreen target is taken only when a resolution was set and differs
    // from the window's pixels; 1280 x 720 in a window of the same size is drawn directly.
    gl.useScreenTarget =
        platform::Display::resolutionSet() && screenSize != platform::Display::drawableSize();
    if (gl.useScreenTarget) gl.ensureScreenTarget(screenSize);
    // Whatever no camera covers is black.
    gl.bindScreen();
    glViewport(0, 0, screenSize.x, screenSize.y);
    glDisable(GL_SCISSOR_TEST);
    // A clear obeys the scissor test and the depth mask, so both are reset first; with the mask
    // off the depth buffer would keep its old values.
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Draws one camera: binds its target, clears its rectangle, then draws opaque meshes, transparent
// meshes and effects in that order. The depth left by the opaque meshes hides what lies behind
// them in the later steps. If the render texture cannot be made, the camera is skipped.
void GlRenderer::drawCamera(const CameraFrame& f) {
    Impl& gl = *impl_;
    if (f.target) {
        const GpuTexture* t = gl.target(*f.target);
        if (!t) return;
        glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
    } else {
        gl.bindScreen();
    }
    glViewport(f.viewport.x, f.viewport.y, f.viewport.z, f.viewport.w);

    // Clear only the camera's own rectangle.
    glEnable(GL_SCISSOR_TEST);
    // The viewport does not limit a clear, but the scissor rectangle does; without it a small
    // inset camera would wipe the whole target.
    glScissor(f.viewport.x, f.viewport.y, f.viewport.z, f.viewport.w);
    glDepthMask(GL_TRUE);
    const auto clear = static_cast<Camera::ClearFlags>(f.clearFlags);
    if (clear == Camera::ClearFlags::SolidColor) {
        glClearColor(f.clearColor.r, f.clearColor.g, f.clearColor.b, f.clearColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (clear == Camera::ClearFlags::DepthOnly) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);

    const glm::mat4 viewProj = f.projection * f.view;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // The view flips z (our world is seen left-handed), which turns the
    // outward-facing counter-clockwise triangles clockwise on screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glActiveTexture(GL_TEXTURE0);

    const auto& list = f.meshes;
    if (!list.batches.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, gl.instanceVbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list.instances.size() * sizeof(render::InstanceData)),
                     list.instances.data(), GL_STREAM_DRAW);
        const MeshProgram* bound = nullptr;
        // Programs that already have this camera's values. GL keeps uniforms with the program, so
        // coming back to one, as far-to-near order may require, needs only glUseProgram.
        std::vector<const MeshProgram*> prepared;
        for (std::size_t i = 0; i < list.batches.size(); ++i) {
            const render::DrawBatch& b = list.batches[i];
            const Material& mat = *b.material;
            const bool transparent = i >= list.opaqueBatchCount;
            // Transparent draws are tested against depth but don't write it, so they cannot hide
            // other transparent draws that come after them.
            glDepthMask(transparent ? GL_FALSE : GL_TRUE);
            setBlend(transparent ? mat.blendMode() : BlendMode::Opaque);
            if (mat.doubleSided())
                glDisable(GL_CULL_FACE);
            else
                glEnable(GL_CULL_FACE);

            MeshProgram* p = gl.meshProgram(mat);
            if (p != bound) {
                glUseProgram(p->id);
                bound = p;
                if (std::find(prepared.begin(), prepared.end(), p) == prepared.end()) {
                    // Per-camera values, once per program and camera.
                    glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
                    glUniform3fv(p->lightDir, 1, glm::value_ptr(f.light.direction));
                    glUniform3fv(p->lightColor, 1, glm::value_ptr(f.light.color));
                    glUniform3fv(p->ambient, 1, glm::value_ptr(f.light.ambient));
                    glUniform1i(p->texture, 0);
                    prepared.push_back(p);
                }
            }
            glUniform4fv(p->color, 1, glm::value_ptr(mat.color()));
            glUniform1i(p->lit, mat.shading() == Shading::Lit ? 1 : 0);
            glUniform1i(p->hasTexture, mat.texture() ? 1 : 0);
            // An upload inside texture() binds other ids on the way, but it runs before this bind
            // and so does no harm.
            glBindTexture(GL_TEXTURE_2D, mat.texture() ? gl.texture(*mat.texture()) : gl.white);
            for (const auto& [name, value] : mat.floats()) {
                auto it = p->floats.find(name);
                if (it == p->floats.end())
                    it = p->floats.emplace(name, glGetUniformLocation(p->id, name.c_str())).first;
                if (it->second >= 0) glUniform1f(it->second, value);
            }

            const GpuMesh* m = gl.mesh(*b.mesh);
            glBindVertexArray(m->vao);
            // mesh() may have left the mesh's own buffer bound, and the pointer calls below record
            // whichever buffer is bound at that moment.
            glBindBuffer(GL_ARRAY_BUFFER, gl.instanceVbo);
            const auto stride = static_cast<GLsizei>(sizeof(render::InstanceData));
            // GL 3.3 and ES 3.0 have no instanced draw with a starting instance, so the attribute
            // pointers are shifted instead. An instance takes 64 + 16 = 80 bytes, so a batch
            // starting at instance 3 has its matrices from byte 240 and its tints from byte 304.
            const std::size_t base = static_cast<std::size_t>(b.firstInstance) * sizeof(render::InstanceData);
            for (GLuint c = 0; c < 4; ++c)
                glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, stride,
                                      reinterpret_cast<void*>(base + offsetof(render::InstanceData, model) +
                                                              c * sizeof(glm::vec4)));
            glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(base + offsetof(render::InstanceData, tint)));
            glDrawElementsInstanced(GL_TRIANGLES, m->indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(b.instanceCount));
        }
        glBindVertexArray(0);
    }

    const auto& fx = f.effects;
    if (!fx.batches.empty()) {
        // Strips and sprites can show either winding, depending on how the line runs across the
        // view, so culling would make some of them vanish.
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        glUseProgram(gl.effectProgram);
        glUniformMatrix4fv(gl.effViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform1i(gl.effTexture, 0);
        glBindVertexArray(gl.effectVao);
        glBindBuffer(GL_ARRAY_BUFFER, gl.effectVbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(fx.vertices.size() * sizeof(render::EffectVertex)),
                     fx.vertices.data(), GL_STREAM_DRAW);
        for (const render::EffectBatch& b : fx.batches) {
            const Material& mat = *b.material;
            // Effects rely on alpha for fading and soft edges, so an opaque material is blended
            // here all the same.
            setBlend(mat.blendMode() == BlendMode::Opaque ? BlendMode::Transparent : mat.blendMode());
            glUniform4fv(gl.effColor, 1, glm::value_ptr(mat.color()));
            glUniform1i(gl.effHasTexture, mat.texture() ? 1 : 0);
            glUniform1i(gl.effSoftDot, b.softDot ? 1 : 0);
            glBindTexture(GL_TEXTURE_2D, mat.texture() ? gl.texture(*mat.texture()) : gl.white);
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.firstVertex),
                         static_cast<GLsizei>(b.vertexCount));
        }
        glBindVertexArray(0);
    }
    // Leaves known state for whatever draws next; the depth mask matters most, as later depth
    // clears depend on it.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}

void GlRenderer::beginOverlays(const glm::ivec2&) {
    // The last camera may have drawn into a texture and left its framebuffer bound.
    impl_->bindScreen();
}

void GlRenderer::endFrame() {
    Impl& gl = *impl_;
    if (gl.useScreenTarget) {
        const glm::ivec2 window = platform::Display::drawableSize();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, gl.screenFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Stretches the offscreen picture over the whole window, so 1280 x 720 in a 1920 x 1080
        // window grows by 1.5 each way. Only colour is copied, since GL allows linear filtering
        // for nothing else. The blit obeys the scissor test, which drawCamera and drawSprites
        // leave off.
        glBlitFramebuffer(0, 0, gl.screenTargetSize.x, gl.screenTargetSize.y, 0, 0, window.x, window.y,
                          GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Reads a rectangle of a render texture, or of the screen when source is null, into a picture with
// its top row first. The rectangle counts from the bottom-left corner in pixels, and its size must
// not be negative. An empty picture comes back when the render texture cannot be made.
Picture GlRenderer::readPixels(const RenderTexture* source, const glm::ivec4& rect) {
    Impl& gl = *impl_;
    if (source) {
        const GpuTexture* t = gl.target(*source);
        if (!t) return {};
        glBindFramebuffer(GL_READ_FRAMEBUFFER, t->fbo);
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, gl.useScreenTarget ? gl.screenFbo : 0);
    }
    Picture pic;
    pic.width = rect.z;
    pic.height = rect.w;
    // Four bytes per pixel, so 3 x 2 pixels take 24 bytes. The cast comes first so that the
    // product is worked out in size_t and not in int.
    pic.pixels.resize(static_cast<std::size_t>(rect.z) * rect.w * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(rect.x, rect.y, rect.z, rect.w, GL_RGBA, GL_UNSIGNED_BYTE, pic.pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    pic.flipVertically(); // GL reads the bottom row first
    return pic;
}

} // namespace engine
