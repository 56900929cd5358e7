// Textures: RGBA8 pictures for meshes, particles and the interface, and render
// textures that a camera draws into (a 3D model shown inside the interface).
// A texture keeps its pixels in memory; the GL object is made by the renderer
// the first time the texture is drawn and remade after setPicture. Texture
// coordinates have v = 0 at the bottom row of the picture, as in GL, so a
// captured or rendered picture and a loaded one are addressed the same way.
#pragma once

#include "engine/render/Picture.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Texture {
public:
    enum class Filter { Linear, Nearest };
    enum class Wrap { Clamp, Repeat };

    explicit Texture(Picture picture);
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    [[nodiscard]] static std::shared_ptr<Texture> fromPicture(Picture picture);
    // nullptr (and a log line) when the file cannot be read.
    [[nodiscard]] static std::shared_ptr<Texture> load(const std::string& path);

    [[nodiscard]] std::uint64_t id() const noexcept { return id_; }
    [[nodiscard]] int width() const noexcept { return width_; }
    [[nodiscard]] int height() const noexcept { return height_; }
    // Changes count up on every setPicture or setting change; the renderer
    // re-uploads when it sees a new value.
    [[nodiscard]] std::uint64_t version() const noexcept { return version_; }

    // The pixels, top row first (empty for a render texture).
    [[nodiscard]] const Picture& picture() const noexcept { return picture_; }
    void setPicture(Picture picture);

    [[nodiscard]] Filter filter() const noexcept { return filter_; }
    void setFilter(Filter f) noexcept;
    [[nodiscard]] Wrap wrap() const noexcept { return wrap_; }
    void setWrap(Wrap w) noexcept;
    [[nodiscard]] bool mipmaps() const noexcept { return mipmaps_; }
    void setMipmaps(bool on) noexcept;

    [[nodiscard]] virtual bool isRenderTarget() const noexcept { return false; }

protected:
    Texture(int width, int height);
    void resizeTarget(int width, int height);

private:
    std::uint64_t id_;
    std::uint64_t version_ = 1;
    int width_ = 0;
    int height_ = 0;
    Picture picture_;
    Filter filter_ = Filter::Linear;
    Wrap wrap_ = Wrap::Clamp;
    bool mipmaps_ = false;
};

// A texture a camera renders into, with its own depth buffer. Set it as a
// camera's target, then draw it like any texture (for example with the
// interface's sprite batch).
class RenderTexture final : public Texture {
public:
    RenderTexture(int width, int height);
    [[nodiscard]] static std::shared_ptr<RenderTexture> create(int width, int height);

    void resize(int width, int height) { resizeTarget(width, height); }
    [[nodiscard]] bool isRenderTarget() const noexcept override { return true; }
};

} // namespace engine
