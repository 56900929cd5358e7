// A picture in memory: width x height RGBA pixels, 8 bits per channel, top row
// first. Screen captures come back as pictures; textures are made from them;
// PNG files are read and written through SDL2_image.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // width * height * 4 bytes, rows top to bottom

    Picture() = default;
    // A picture of the given size filled with one colour (components 0..1).
    Picture(int w, int h, const glm::vec4& fill = {0, 0, 0, 0});

    [[nodiscard]] bool empty() const noexcept { return width <= 0 || height <= 0; }
    // The pixel at column x, row y counted from the top, as 0..255 values.
    [[nodiscard]] glm::u8vec4 pixel(int x, int y) const;
    void setPixel(int x, int y, const glm::u8vec4& rgba);

    // The same picture upside down (turns bottom-row-first data into top-row-first).
    void flipVertically();

    // Writes a PNG file; false (and a log line) when it cannot be written.
    bool savePng(const std::string& path) const;
    // Reads any image format SDL2_image knows (PNG above all); nothing when the
    // file is missing or unreadable (a log line says why).
    [[nodiscard]] static std::optional<Picture> load(const std::string& path);
};

} // namespace engine
