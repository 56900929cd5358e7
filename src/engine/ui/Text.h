// A text label: UTF-8 text in one font style and size, laid out in the
// element's rectangle (see TextLayout.h) and drawn from the shared glyph
// atlas, with an optional drop shadow and outline behind it. Chinese and
// Latin mix freely in one string; bytes that are not valid UTF-8 show as
// U+FFFD. The font size is in canvas units; glyphs are rasterised at the
// canvas's scale, so a label is sharp on any screen. The layout is worked out
// again only when the text, its settings, its rectangle or the canvas scale
// change.
#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

#include <string>

namespace engine::ui {

class Text : public Graphic {
public:
    [[nodiscard]] const std::string& text() const noexcept { return text_; }
    void setText(std::string text);

    [[nodiscard]] const TextSettings& settings() const noexcept { return settings_; }
    void setSettings(const TextSettings& s) { settings_ = s; }
    [[nodiscard]] int fontSize() const noexcept { return settings_.fontSize; }
    void setFontSize(int size) noexcept { settings_.fontSize = size; }
    [[nodiscard]] FontStyle fontStyle() const noexcept { return settings_.style; }
    void setFontStyle(FontStyle style) noexcept { settings_.style = style; }
    [[nodiscard]] TextAnchor alignment() const noexcept { return settings_.alignment; }
    void setAlignment(TextAnchor a) noexcept { settings_.alignment = a; }
    [[nodiscard]] float lineSpacing() const noexcept { return settings_.lineSpacing; }
    void setLineSpacing(float s) noexcept { settings_.lineSpacing = s; }
    [[nodiscard]] bool wrap() const noexcept { return settings_.wrap; }
    void setWrap(bool on) noexcept { settings_.wrap = on; }
    [[nodiscard]] bool truncate() const noexcept { return settings_.truncate; }
    void setTruncate(bool on) noexcept { settings_.truncate = on; }
    [[nodiscard]] bool bestFit() const noexcept { return settings_.bestFit; }
    void setBestFit(bool on, int minSize = 10, int maxSize = 40) noexcept;

    // A copy of the text drawn behind it, offset by offset (local units).
    void setShadow(bool on, const glm::vec4& color = {0, 0, 0, 0.5f},
                   const glm::vec2& offset = {2.0f, -2.0f});
    // Copies drawn around it at distance (local units) in eight directions.
    void setOutline(bool on, const glm::vec4& color = {0, 0, 0, 1}, float distance = 2.0f);

    // The layout in the element's current rectangle (empty when it is not
    // under a canvas). The reference stays valid until the next call.
    [[nodiscard]] const TextLayout& layout();
    // The width of the longest line without wrapping, and the height of all
    // lines wrapped at the current width, in local units.
    [[nodiscard]] float preferredWidth();
    [[nodiscard]] float preferredHeight();

    void buildMesh(const UIRect& rect, float pixelsPerUnit, UIMesh& out) override;
    [[nodiscard]] bool snapToPixels() const override { return true; }

private:
    const TextLayout& layoutFor(const glm::vec2& min, const glm::vec2& size, float ppu);

    std::string text_;
    std::u32string codePoints_;
    TextSettings settings_;
    bool shadow_ = false;
    glm::vec4 shadowColor_{0, 0, 0, 0.5f};
    glm::vec2 shadowOffset_{2.0f, -2.0f};
    bool outline_ = false;
    glm::vec4 outlineColor_{0, 0, 0, 1};
    float outlineDistance_ = 2.0f;

    // The cached layout and what it was made for.
    TextLayout layout_;
    bool layoutValid_ = false;
    TextSettings layoutSettings_;
    glm::vec2 layoutMin_{0.0f}, layoutSize_{0.0f};
    float layoutPpu_ = 0.0f;
};

} // namespace engine::ui
