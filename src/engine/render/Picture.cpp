#include "engine/render/Picture.h"

#include "engine/log/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

} // namespace

Picture::Picture(int w, int h, const glm::vec4& fill) : width(std::max(w, 0)), height(std::max(h, 0)) {
    pixels.resize(static_cast<std::size_t>(width) * height * 4);
    const std::uint8_t c[4] = {toByte(fill.r), toByte(fill.g), toByte(fill.b), toByte(fill.a)};
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        std::memcpy(&pixels[i], c, 4);
}

glm::u8vec4 Picture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

void Picture::setPixel(int x, int y, const glm::u8vec4& rgba) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    pixels[i] = rgba.r;
    pixels[i + 1] = rgba.g;
    pixels[i + 2] = rgba.b;
    pixels[i + 3] = rgba.a;
}

void Picture::flipVertically() {
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> tmp(row);
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::uint8_t* a = pixels.data() + top * row;
        std::uint8_t* b = pixels.data() + bottom * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

bool Picture::savePng(const std::string& path) const {
    if (empty()) {
        log::write("picture not saved, it is empty: " + path);
        return false;
    }
    // The surface only borrows our pixels; ABGR8888 is R, G, B, A in memory order.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(pixels.data()), width, height, 32, width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!surface) {
        log::write(std::string("picture not saved: ") + SDL_GetError());
        return false;
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) log::write("picture not saved to " + path + ": " + IMG_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

std::optional<Picture> Picture::load(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        log::write("picture not loaded from " + path + ": " + IMG_GetError());
        return std::nullopt;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        log::write("picture not converted from " + path + ": " + SDL_GetError());
        return std::nullopt;
    }
    Picture pic;
    pic.width = rgba->w;
    pic.height = rgba->h;
    pic.pixels.resize(static_cast<std::size_t>(pic.width) * pic.height * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < pic.height; ++y)
        std::memcpy(pic.pixels.data() + static_cast<std::size_t>(y) * pic.width * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) +
                        static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(pic.width) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return pic;
}

} // namespace engine
