/*
 * Keeps a texture's pixels, size and sampling settings, and tells the render side about changes
 * through two numbers. The id is taken at construction, stays the same for the object's life and
 * is handed to resourceReleased() at destruction; version_ rises with each later change.
 */
#include "engine/render/Texture.h"

#include "engine/render/RenderResource.h"

#include <algorithm>

namespace engine {

// The size is read before the picture is moved from: members initialise in declaration order, and
// width_ and height_ are declared ahead of picture_.
Texture::Texture(Picture picture)
    : id_(render::nextResourceId()), width_(picture.width), height_(picture.height),
      picture_(std::move(picture)) {}

// Sizes below 1 are raised to 1, so 0 by -5 becomes 1 by 1; resizeTarget() does the same.
Texture::Texture(int width, int height)
    : id_(render::nextResourceId()), width_(std::max(width, 1)), height_(std::max(height, 1)) {}

Texture::~Texture() {
    render::resourceReleased(id_);
}

std::shared_ptr<Texture> Texture::fromPicture(Picture picture) {
    return std::make_shared<Texture>(std::move(picture));
}

std::shared_ptr<Texture> Texture::load(const std::string& path) {
    auto pic = Picture::load(path);
    if (!pic) return nullptr;
    return fromPicture(std::move(*pic));
}

void Texture::setPicture(Picture picture) {
    width_ = picture.width;
    height_ = picture.height;
    picture_ = std::move(picture);
    ++version_;
}

// The version rises even when the value is unchanged, as in the other setters.
void Texture::setFilter(Filter f) noexcept {
    filter_ = f;
    ++version_;
}

void Texture::setWrap(Wrap w) noexcept {
    wrap_ = w;
    ++version_;
}

void Texture::setMipmaps(bool on) noexcept {
    mipmaps_ = on;
    ++version_;
}

void Texture::resizeTarget(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    ++version_;
}

RenderTexture::RenderTexture(int width, int height) : Texture(width, height) {}

std::shared_ptr<RenderTexture> RenderTexture::create(int width, int height) {
    return std::make_shared<RenderTexture>(width, height);
}

} // namespace engine
