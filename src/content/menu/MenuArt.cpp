/*
 * Paints the menu's art in code and hands it out as sprites. sprite() is the way in: it looks the
 * name up in a map that lives for the whole run, and on a miss runs the matching drawing function,
 * uploads the result as a texture and stores the sprite. The drawing functions share no changing
 * state; in each, later shapes cover earlier ones, so the order of calls is the layering. Picture
 * coordinates are in pixels with y growing downwards. Shapes meant to be coloured by their user
 * are drawn in white, since a tint multiplies the art's own colour.
 */
#include "content/menu/MenuArt.h"

#include "content/models/Canvas.h"
#include "engine/render/Texture.h"

#include <glm/gtc/constants.hpp>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace content::menu {
namespace {

using glm::vec2;
using glm::vec4;
using models::Canvas;

const vec4 kWhite{1, 1, 1, 1};

// Colour channels come in as 0 to 255 but alpha is already 0 to 1: rgb(255, 196, 40) gives about
// (1.0, 0.77, 0.16, 1.0).
vec4 rgb(int r, int g, int b, float a = 1.0f) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}

// The corner radius of 24 plus the one-pixel inset ends the curve 25 pixels from the edge.
// sprite() cuts the slices at 26, which leaves a straight 12-pixel middle to stretch; change
// radius and border together.
engine::Picture panel() {
    Canvas c(64, 64);
    c.roundRect({1, 1}, {63, 63}, 24, kWhite);
    return c.picture();
}

engine::Picture dot() {
    Canvas c(64, 64);
    c.circle({32, 32}, 31, kWhite);
    return c.picture();
}

engine::Picture coin() {
    Canvas c(96, 96);
    // The dark disc sits four pixels lower than the gold one, so only a crescent of it shows at
    // the bottom (y 90 to 94) as the coin's thickness.
    c.circle({48, 50}, 44, rgb(196, 120, 20));
    c.circle({48, 46}, 44, rgb(255, 196, 40));
    c.circle({48, 46}, 33, rgb(255, 220, 90));
    c.ring({48, 46}, 33, 4, rgb(226, 150, 24));
    // A five-pointed star in the middle.
    std::vector<vec2> star;
    // Ten corners, 36 degrees apart, alternate between radius 21 (tips) and 9 (notches). Negating
    // the cosine starts the star at the top: i = 0 gives (48, 26).
    for (int i = 0; i < 10; ++i) {
        const float a = glm::pi<float>() / 5.0f * static_cast<float>(i);
        const float r = i % 2 ? 9.0f : 21.0f;
        star.push_back(vec2(48, 47) + r * vec2(std::sin(a), -std::cos(a)));
    }
    c.polygon(star, rgb(236, 150, 20));
    return c.picture();
}

engine::Picture tick() {
    Canvas c(96, 96);
    // Both strokes share the point (40, 70), which closes the corner of the tick.
    c.line({20, 50}, {40, 70}, 14, kWhite);
    c.line({40, 70}, {78, 26}, 14, kWhite);
    return c.picture();
}

engine::Picture gear() {
    Canvas c(96, 96);
    // Eight spokes at 45-degree steps reach from radius 22 to 38. The disc of radius 30 drawn
    // afterwards hides their inner ends, so only the teeth stick out.
    for (int i = 0; i < 8; ++i) {
        const float a = glm::quarter_pi<float>() * static_cast<float>(i);
        const vec2 d{std::cos(a), std::sin(a)};
        c.line(vec2(48, 48) + d * 22.0f, vec2(48, 48) + d * 38.0f, 15, kWhite);
    }
    c.circle({48, 48}, 30, kWhite);
    // The hole spans 36 to 60 on both axes; the two corner points must enclose it, and here leave
    // six pixels to spare.
    c.erase([](vec2 p) { return Canvas::circleDistance(p, {48, 48}, 12); }, {30, 30}, {66, 66});
    return c.picture();
}

engine::Picture video() {
    Canvas c(96, 96);
    c.roundRect({10, 22}, {70, 74}, 12, kWhite);
    // The lens starts at x 66, inside the body that ends at 70, so the two shapes join without a
    // gap.
    c.polygon({{66, 48}, {88, 30}, {88, 66}}, kWhite);
    c.erase(
        [](vec2 p) {
            return Canvas::polygonDistance(p, {{30, 35}, {52, 48}, {30, 61}});
        },
        {28, 33}, {54, 63});
    return c.picture();
}

engine::Picture doc() {
    Canvas c(96, 96);
    c.roundRect({18, 10}, {78, 86}, 10, kWhite);
    // Text lines are cut out at y 30, 44, 58 and 72; the last stops at x 52 instead of 66, like
    // the end of a paragraph.
    for (int i = 0; i < 4; ++i) {
        const float y = 30.0f + 14.0f * static_cast<float>(i);
        c.erase(
            [y, i](vec2 p) {
                // Taking 3.5 off the distance to a segment turns it into a bar seven pixels high,
                // which the erased area of y plus or minus 6 contains.
                return Canvas::segmentDistance(p, {30, y}, {i == 3 ? 52.0f : 66.0f, y}) - 3.5f;
            },
            {24, y - 6}, {72, y + 6});
    }
    return c.picture();
}

engine::Picture grid() {
    Canvas c(96, 96);
    // The remainder picks the column and the quotient the row: i = 2 lands at (14, 52), lower
    // left. The fourth cell is a disc instead of a square.
    for (int i = 0; i < 4; ++i) {
        const float x = 14.0f + 38.0f * static_cast<float>(i % 2);
        const float y = 14.0f + 38.0f * static_cast<float>(i / 2);
        if (i == 3)
            c.circle({x + 15, y + 15}, 16, kWhite);
        else
            c.roundRect({x, y}, {x + 30, y + 30}, 8, kWhite);
    }
    return c.picture();
}

engine::Picture tabCards() {
    Canvas c(128, 128);
    // The rear card is half transparent and has to come first, so that the front card overlaps it.
    c.roundRect({22, 30}, {78, 104}, 10, rgb(255, 255, 255, 0.55f));
    c.roundRect({46, 20}, {104, 96}, 10, kWhite);
    c.roundRect({54, 28}, {96, 66}, 6, rgb(120, 170, 255));
    c.circle({75, 80}, 7, rgb(120, 170, 255));
    return c.picture();
}

engine::Picture tabStage() {
    Canvas c(128, 128);
    // Two crossed swords.
    for (int side = 0; side < 2; ++side) {
        // Mirrors the sword about x = 64: s = 1 runs from tip (104, 18) to hilt (34, 96), s = -1
        // from (24, 18) to (94, 96).
        const float s = side ? -1.0f : 1.0f;
        const vec2 tip{64 + s * 40, 18};
        const vec2 hilt{64 - s * 30, 96};
        c.line(tip, hilt, 12, kWhite);
        c.line(hilt + vec2(-s * 12, -12), hilt + vec2(s * 12, 12), 9, rgb(255, 214, 90));
        c.line(hilt, hilt + vec2(-s * 12, 16), 10, rgb(255, 214, 90));
    }
    return c.picture();
}

engine::Picture tabUpgrade() {
    Canvas c(128, 128);
    c.polygon({{64, 12}, {108, 62}, {82, 62}, {82, 112}, {46, 112}, {46, 62}, {20, 62}}, kWhite);
    c.polygon({{70, 40}, {56, 70}, {66, 70}, {58, 98}, {78, 62}, {68, 62}}, rgb(255, 200, 60));
    return c.picture();
}

// A stage type's landscape: sky, far hills, near ground and a few props.
engine::Picture stage(int type) {
    const int w = 440, h = 300;
    struct Theme {
        vec4 skyTop, skyBottom, far, near, prop;
    };
    const Theme themes[3] = {
        {rgb(90, 170, 255), rgb(190, 232, 255), rgb(120, 200, 110), rgb(80, 170, 80), rgb(40, 120, 50)},
        {rgb(255, 170, 90), rgb(255, 226, 160), rgb(236, 190, 110), rgb(222, 166, 84), rgb(70, 150, 80)},
        {rgb(120, 160, 220), rgb(214, 232, 250), rgb(200, 214, 236), rgb(244, 248, 255), rgb(40, 100, 80)},
    };
    // type is expected to be 0, 1 or 2, as sprite() passes: the branches below test type itself,
    // not the wrapped index.
    const Theme& t = themes[type % 3];
    Canvas c(w, h);
    c.paint([&](vec2 p) { return glm::mix(t.skyTop, t.skyBottom, p.y / h); });
    if (type == 1)
        c.circle({330, 80}, 38, rgb(255, 246, 200));
    else
        c.circle({340, 70}, 30, rgb(255, 255, 235, 0.9f));
    // Clouds.
    for (float x : {80.0f, 230.0f}) {
        c.ellipse({x, 60}, {42, 16}, rgb(255, 255, 255, 0.85f));
        c.ellipse({x + 24, 50}, {26, 16}, rgb(255, 255, 255, 0.85f));
    }
    if (type == 2) { // snowy peaks
        c.polygon({{-20, 220}, {110, 90}, {240, 220}}, t.far);
        c.polygon({{150, 220}, {300, 70}, {460, 220}}, t.far);
        // Each snow cap starts at its mountain's summit and follows the slopes down; the middle
        // point is higher than a straight base would need, which gives a ragged lower edge.
        c.polygon({{110, 90}, {85, 115}, {110, 108}, {135, 115}}, kWhite);
        c.polygon({{300, 70}, {272, 98}, {300, 90}, {328, 98}}, kWhite);
    } else {
        c.ellipse({90, 240}, {190, 90}, t.far);
        c.ellipse({360, 250}, {200, 100}, t.far);
    }
    // The centre lies below the 300-pixel picture, so only the top of the ellipse shows, as a
    // gentle hill that peaks at y 220.
    c.ellipse({220, 330}, {320, 110}, t.near);
    // Props: trees, cacti or pines.
    for (float x : {70.0f, 360.0f, 300.0f}) {
        // The comparison is exact because x comes from the same literal. This prop stands ten
        // pixels lower and is drawn last, so it looks nearest.
        const float y = x == 300.0f ? 250.0f : 240.0f;
        if (type == 0) {
            c.roundRect({x - 5, y - 10}, {x + 5, y + 22}, 3, rgb(120, 80, 40));
            c.circle({x, y - 24}, 24, t.prop);
            c.circle({x - 8, y - 32}, 10, rgb(90, 170, 90));
        } else if (type == 1) {
            c.roundRect({x - 8, y - 50}, {x + 8, y + 20}, 8, t.prop);
            c.roundRect({x - 28, y - 30}, {x - 14, y}, 7, t.prop);
            c.line({x - 21, y}, {x - 6, y}, 12, t.prop);
            c.roundRect({x + 14, y - 40}, {x + 28, y - 12}, 7, t.prop);
            c.line({x + 21, y - 12}, {x + 6, y - 12}, 12, t.prop);
        } else {
            c.roundRect({x - 5, y}, {x + 5, y + 20}, 3, rgb(110, 80, 50));
            for (int k = 0; k < 3; ++k) {
                // Tiers are 30 pixels high but only 18 apart, so each covers the foot of the one
                // above, snowy tip included. Half-widths grow 20, 26, 32 down the tree.
                const float top = y - 56 + 18.0f * static_cast<float>(k);
                c.polygon({{x, top}, {x + 20 + 6.0f * k, top + 30}, {x - 20 - 6.0f * k, top + 30}}, t.prop);
                c.polygon({{x, top}, {x + 8, top + 10}, {x - 8, top + 10}}, kWhite);
            }
        }
    }
    return c.picture();
}

engine::Picture flake() {
    Canvas c(32, 32);
    // A faint wide disc under a small solid one gives the flake a soft rim.
    c.circle({16, 16}, 14, rgb(255, 255, 255, 0.35f));
    c.circle({16, 16}, 8, kWhite);
    return c.picture();
}

engine::Picture gradient() {
    // Four pixels of width are enough because the colour changes only with y. The divisor in the
    // blend must stay equal to the height.
    Canvas c(4, 256);
    c.paint([](vec2 p) { return glm::mix(rgb(70, 150, 245), rgb(150, 214, 255), p.y / 256.0f); });
    return c.picture();
}

} // namespace

engine::Picture iconPicture(int size) {
    // The design is laid out on a 128-unit square. Points go through s(), but radii and line
    // widths need k by hand: at size 256, k is 2 and s(64, 18) becomes (128, 36).
    const float k = static_cast<float>(size) / 128.0f;
    auto s = [k](float x, float y) { return vec2(x, y) * k; };
    Canvas c(size, size);
    c.roundRect(s(4, 4), s(124, 124), 26 * k, rgb(60, 140, 240));
    c.roundRect(s(4, 4), s(124, 70), 26 * k, rgb(100, 176, 255));
    std::vector<vec2> shield{s(64, 18), s(102, 30), s(98, 74), s(64, 110), s(30, 74), s(26, 30)};
    c.polygon(shield, kWhite);
    std::vector<vec2> inner{s(64, 27), s(93, 36), s(90, 72), s(64, 100), s(38, 72), s(35, 36)};
    c.polygon(inner, rgb(255, 170, 40));
    c.line(s(46, 46), s(82, 84), 8 * k, kWhite);
    c.line(s(82, 46), s(46, 84), 8 * k, rgb(230, 60, 60));
    return c.picture();
}

engine::ui::Sprite sprite(std::string_view name) {
    // The transparent comparator lets find() take the string_view without building a string.
    // Nothing locks the map, so calls belong on one thread.
    static std::map<std::string, engine::ui::Sprite, std::less<>> made;
    if (auto it = made.find(name); it != made.end()) return it->second;
    engine::Picture picture;
    // A zero border marks art that is stretched whole; image() in the menu kit checks it to choose
    // the sliced type.
    glm::vec4 border(0.0f);
    if (name == "panel") {
        picture = panel();
        border = glm::vec4(26.0f);
    } else if (name == "dot") {
        picture = dot();
    } else if (name == "coin") {
        picture = coin();
    } else if (name == "tick") {
        picture = tick();
    } else if (name == "gear") {
        picture = gear();
    } else if (name == "video") {
        picture = video();
    } else if (name == "doc") {
        picture = doc();
    } else if (name == "grid") {
        picture = grid();
    } else if (name == "tabCards") {
        picture = tabCards();
    } else if (name == "tabStage") {
        picture = tabStage();
    } else if (name == "tabUpgrade") {
        picture = tabUpgrade();
    } else if (name == "stage0" || name == "stage1" || name == "stage2") {
        // The comparison above admits just three names, so the last character is a digit: "stage2"
        // gives 2.
        picture = stage(name.back() - '0');
    } else if (name == "flake") {
        picture = flake();
    } else if (name == "gradient") {
        picture = gradient();
    } else if (name == "icon") {
        picture = iconPicture(256);
    } else {
        // Returns before the map is touched, so an unknown name leaves no entry behind.
        return {};
    }
    engine::ui::Sprite sp(engine::Texture::fromPicture(std::move(picture)), glm::vec4(0.0f), border);
    made.emplace(std::string(name), sp);
    return sp;
}

} // namespace content::menu
