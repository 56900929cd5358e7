/*
 * Paints the flat artwork of the game: occupation badges, a skull and its glow, unit cards and
 * glowing icons. Each picture is layered from back to front on a canvas, so the order of the calls
 * decides what covers what. Shapes are given in a fixed design grid, 128 units wide or 256 for the
 * card, and scaled to the requested size. A type index leads to an occupation name, which picks
 * both the colour and the symbol. The card takes a rendered model when it has one and falls back
 * to the badge. Sizes of zero or less give an empty picture.
 */
#include "content/models/Pictures.h"

#include "content/models/Canvas.h"

#include <glm/gtc/constants.hpp>

#include <array>
#include <cmath>
#include <string>

namespace content::models {
namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;

// Occupations of the nine types, in the order of the shipped soldier table.
constexpr std::array<const char*, 9> kOccupations{"sheilder", "archer", "caster", "rider", "sheilder",
                                                  "archer",   "caster", "rider",  "rider"};

// Darkens by a factor below 1; alpha is left alone, so translucency is set separately.
vec4 scaled(const vec4& c, float k) {
    return vec4(glm::clamp(vec3(c) * k, 0.0f, 1.0f), c.a);
}
vec4 lighter(const vec4& c, float t) {
    return vec4(glm::mix(vec3(c), vec3(1.0f), t), c.a);
}
vec4 withAlpha(const vec4& c, float a) {
    return vec4(vec3(c), a);
}

const vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// Points of a 128-unit design, scaled to the canvas.
struct Scale {
    // Pixels per design unit. For a 256 pixel picture k is 2, so the design point (64, 64) lands
    // on pixel (128, 128). Lengths go through the same factor as points, which keeps line widths
    // in proportion.
    float k;
    vec2 operator()(float x, float y) const { return vec2(x, y) * k; }
    float operator()(float v) const { return v * k; }
    std::vector<vec2> operator()(std::initializer_list<vec2> pts) const {
        std::vector<vec2> out;
        for (const vec2& p : pts)
            out.push_back(p * k);
        return out;
    }
};

// Moves an outline that is already in pixels, so the shift must be scaled by the caller as well.
std::vector<vec2> offset(const std::vector<vec2>& pts, const vec2& d) {
    std::vector<vec2> out;
    for (const vec2& p : pts)
        out.push_back(p + d);
    return out;
}

// A four-pointed sparkle.
std::vector<vec2> sparkle(const vec2& c, float r) {
    // Eight points 45 degrees apart, alternating between the full radius and 0.32 of it. The minus
    // before the cosine puts the first tip at the top, since y grows downwards.
    std::vector<vec2> pts;
    for (int i = 0; i < 8; ++i) {
        const float a = glm::quarter_pi<float>() * i;
        const float rr = i % 2 ? r * 0.32f : r;
        pts.push_back(c + rr * vec2(std::sin(a), -std::cos(a)));
    }
    return pts;
}

// The same outline is drawn dark and 4 units lower first, then in white. The coloured inner shape
// sits 8 units in at the sides, which leaves the white rim showing. The bars cross before the gold
// disc covers the place where they meet.
void shieldIcon(Canvas& cv, const Scale& s, const vec4& base) {
    const auto outline = s({{34, 30}, {94, 30}, {94, 58}, {87, 78}, {64, 102}, {41, 78}, {34, 58}});
    cv.polygon(offset(outline, s(0, 4)), withAlpha(scaled(base, 0.45f), 0.8f));
    cv.polygon(outline, kWhite);
    const auto inner = s({{42, 37}, {86, 37}, {86, 58}, {80, 74}, {64, 92}, {48, 74}, {42, 58}});
    cv.polygon(inner, lighter(base, 0.15f));
    cv.roundRect(s(59, 37), s(69, 90), s(2), lighter(base, 0.75f));
    cv.roundRect(s(42, 52), s(86, 61), s(2), lighter(base, 0.75f));
    cv.circle(s(64, 56.5f), s(8), {1.0f, 0.82f, 0.25f, 1.0f});
}

void bowIcon(Canvas& cv, const Scale& s, const vec4& base) {
    const vec4 shadow = withAlpha(scaled(base, 0.45f), 0.8f);
    // Shadow and symbol share one set of shapes: pass 0 draws them dark and 4 units lower, pass 1
    // in white on top. A change to the shape thus reaches both.
    for (int pass = 0; pass < 2; ++pass) {
        const vec2 d = pass == 0 ? s(0, 4) : vec2(0.0f);
        const vec4 c = pass == 0 ? shadow : kWhite;
        // The arc spans 104 degrees centred on 180, the left side of the circle, so its leftmost
        // point is at x = 84 - 40 = 44.
        const float a0 = glm::radians(128.0f), a1 = glm::radians(232.0f);
        const vec2 centre = s(84, 64) + d;
        cv.arc(centre, s(40), a0, a1, s(9), c);
        // The string's ends are worked out from the arc's own centre, radius and angles, so they
        // meet its tips at about (59.4, 95.5) and (59.4, 32.5).
        const vec2 e0 = centre + s(40) * vec2(std::cos(a0), std::sin(a0));
        const vec2 e1 = centre + s(40) * vec2(std::cos(a1), std::sin(a1));
        cv.line(e0, e1, s(2.5f), c);
        cv.line(s(30, 64) + d, s(100, 64) + d, s(5), c);
        cv.polygon(offset(s({{112, 64}, {96, 54}, {99, 64}, {96, 74}}), d), c);
        cv.polygon(offset(s({{22, 54}, {34, 54}, {40, 64}, {28, 64}}), d), c);
        cv.polygon(offset(s({{22, 74}, {34, 74}, {40, 64}, {28, 64}}), d), c);
    }
    // Drawn after both passes, or the white head would cover it.
    cv.polygon(s({{110, 64}, {98, 57}, {100, 64}, {98, 71}}), lighter(base, 0.4f));
}

void staffIcon(Canvas& cv, const Scale& s, const vec4& base) {
    const vec4 shadow = withAlpha(scaled(base, 0.45f), 0.8f);
    cv.line(s(38, 106), s(80, 48), s(9), shadow);
    cv.line(s(38, 102), s(80, 44), s(9), kWhite);
    // The translucent halo goes below the smaller white orb, so it shows only as a 7 unit ring
    // around it.
    cv.circle(s(86, 36), s(20), withAlpha(lighter(base, 0.7f), 0.55f));
    cv.circle(s(86, 36), s(13), kWhite);
    cv.circle(s(83, 33), s(6), lighter(base, 0.55f));
    cv.polygon(sparkle(s(46, 38), s(11)), kWhite);
    cv.polygon(sparkle(s(100, 74), s(8)), kWhite);
    cv.polygon(sparkle(s(64, 22), s(6)), withAlpha(kWhite, 0.9f));
}

void horseIcon(Canvas& cv, const Scale& s, const vec4& base) {
    // One outline that runs around the neck and head in order and is not convex, so points cannot
    // be reordered or dropped freely.
    const auto head = s({{42, 106},
                         {92, 106},
                         {90, 86},
                         {94, 62},
                         {88, 42},
                         {78, 30},
                         {75, 14},
                         {67, 27},
                         {56, 30},
                         {40, 44},
                         {28, 58},
                         {30, 68},
                         {42, 70},
                         {52, 64},
                         {60, 66},
                         {50, 84}});
    cv.polygon(offset(head, s(0, 4)), withAlpha(scaled(base, 0.45f), 0.8f));
    cv.polygon(head, kWhite);
    // Mane along the neck, and the face.
    const auto mane =
        s({{78, 30}, {90, 40}, {97, 62}, {94, 86}, {97, 104}, {90, 104}, {86, 86}, {90, 62}, {84, 44}});
    // Goes over the white head and reaches out to x = 97, past the head's own edge at 94, so the
    // mane also shapes the silhouette.
    cv.polygon(mane, scaled(base, 0.75f));
    cv.circle(s(56, 44), s(4.5f), scaled(base, 0.4f));
    cv.circle(s(34, 61), s(2.5f), scaled(base, 0.5f));
    cv.roundRect(s(44, 94), s(90, 101), s(2), lighter(base, 0.2f));
}

// A rounded rectangle's outline, width w on its inside.
void frame(Canvas& cv, const vec2& lo, const vec2& hi, float radius, float w, const vec4& color) {
    cv.fill(
        [&](vec2 p) {
            // The distance is negative inside the rectangle. With w = 3, a point 1 inside gives
            // max(-1, -2) = -1 and is painted, while one 5 inside gives max(-5, 2) = 2 and is left
            // out.
            const float d = Canvas::roundRectDistance(p, lo, hi, radius);
            return std::max(d, -d - w);
        },
        lo, hi, color);
}

} // namespace

// An index out of range gives an empty string rather than null, so the result can go straight into
// a std::string.
const char* occupationOf(int typeIndex) {
    return typeIndex >= 0 && typeIndex < static_cast<int>(kOccupations.size())
               ? kOccupations[static_cast<std::size_t>(typeIndex)]
               : "";
}

// The names are compared letter by letter with the spelling used in kOccupations, so a change
// there must be made here and in badgePicture too. Other names get a neutral grey.
vec4 occupationColor(std::string_view occupation) {
    if (occupation == "sheilder") return {0.16f, 0.62f, 0.78f, 1.0f};
    if (occupation == "archer") return {0.36f, 0.74f, 0.24f, 1.0f};
    if (occupation == "caster") return {0.62f, 0.36f, 0.92f, 1.0f};
    if (occupation == "rider") return {0.98f, 0.56f, 0.16f, 1.0f};
    return {0.6f, 0.6f, 0.62f, 1.0f};
}

engine::Picture badgePicture(std::string_view occupation, int size) {
    const bool known =
        occupation == "sheilder" || occupation == "archer" || occupation == "caster" || occupation == "rider";
    // The caller must be ready for an empty picture: an unknown occupation has no symbol, even
    // though it does have a colour.
    if (!known || size <= 0) return {};
    Canvas cv(size, size);
    const Scale s{static_cast<float>(size) / 128.0f};
    const vec4 base = occupationColor(occupation);
    const vec2 c = s(64, 64);
    cv.circle(c + s(0, 2), s(62), {0, 0, 0, 0.25f});
    cv.circle(c, s(61), scaled(base, 0.42f));
    cv.fill([&](vec2 p) { return Canvas::circleDistance(p, c, s(56)); }, c - vec2(s(56)), c + vec2(s(56)),
            [&](vec2 p) {
                // The gradient is centred up and to the left of the disc's middle, like a light
                // from there. The far rim is about 79 units away, so t nearly reaches 1 at the
                // darkest edge.
                const float t = glm::clamp(glm::length(p - s(52, 44)) / s(80), 0.0f, 1.0f);
                return glm::mix(lighter(base, 0.35f), scaled(base, 0.82f), t);
            });
    cv.ring(c, s(51), s(3), withAlpha(kWhite, 0.75f));
    if (occupation == "sheilder") shieldIcon(cv, s, base);
    if (occupation == "archer") bowIcon(cv, s, base);
    if (occupation == "caster") staffIcon(cv, s, base);
    if (occupation == "rider") horseIcon(cv, s, base);
    // The faint gloss comes last so that it lies over the symbol as well as the disc.
    cv.ellipse(s(60, 34), s(36, 16), withAlpha(kWhite, 0.18f));
    return cv.picture();
}

engine::Picture skullPicture(int size) {
    if (size <= 0) return {};
    Canvas cv(size, size);
    const Scale s{static_cast<float>(size) / 128.0f};
    cv.circle(s(64, 54), s(40), kWhite);
    cv.roundRect(s(40, 66), s(88, 104), s(12), kWhite);
    cv.circle(s(36, 72), s(9), kWhite);
    cv.circle(s(92, 72), s(9), kWhite);
    // From here on holes are cut into the white shape, so whatever is behind the picture shows
    // through. This has to follow the fills, which would close the holes again.
    cv.erase([&](vec2 p) { return Canvas::circleDistance(p, s(47, 60), s(12)); }, s(30, 44), s(64, 76));
    cv.erase([&](vec2 p) { return Canvas::circleDistance(p, s(81, 60), s(12)); }, s(64, 44), s(98, 76));
    const auto nose = s({{64, 70}, {57, 82}, {71, 82}});
    cv.erase([&](vec2 p) { return Canvas::polygonDistance(p, nose); }, s(56, 68), s(72, 84));
    // Subtracting 1.6 from the distance to a segment turns it into a rounded slit 3.2 units wide.
    // The box of 3 units to each side leaves some margin around it.
    for (float x : {54.0f, 64.0f, 74.0f})
        cv.erase([&](vec2 p) { return Canvas::segmentDistance(p, s(x, 90), s(x, 104)) - s(1.6f); },
                 s(x - 3, 88), s(x + 3, 106));
    cv.erase([&](vec2 p) { return Canvas::segmentDistance(p, s(46, 90), s(82, 90)) - s(1.2f); }, s(44, 88),
             s(84, 92));
    return cv.picture();
}

engine::Picture skullGlowPicture(int size) {
    if (size <= 0) return {};
    Canvas cv(size, size);
    const Scale s{static_cast<float>(size) / 128.0f};
    const vec2 c = s(64, 64);
    cv.paint([&](vec2 p) {
        const vec2 d = p - c;
        const float r = glm::length(d) / s(62);
        const float a = std::atan2(d.y, d.x);
        // Eight rays. The factor must be a whole number, or a seam would show on the left where
        // atan2 jumps from pi to -pi.
        const float rays = 0.5f + 0.5f * std::cos(a * 8.0f);
        const float glow = glm::clamp(1.0f - r, 0.0f, 1.0f);
        // The fade is squared so it dies out softly at 62 units, and a second core ends at r =
        // 0.7. At r = 0.5 a ray has alpha 0.32 and a gap 0.21; the centre adds up to over 1 and is
        // clamped.
        const float alpha =
            glow * glow * (0.55f + 0.45f * rays) + (r < 0.7f ? 0.25f * (1.0f - r / 0.7f) : 0.0f);
        return vec4(1.0f, 1.0f, 1.0f, glm::clamp(alpha, 0.0f, 1.0f));
    });
    return cv.picture();
}

engine::Picture composeCard(int typeIndex, const engine::Picture* render, int size) {
    if (size <= 0) return {};
    const std::string occ = occupationOf(typeIndex);
    const vec4 base = occupationColor(occ);
    Canvas cv(size, size);
    const float k = static_cast<float>(size) / 256.0f;
    const vec2 lo(0.0f), hi(static_cast<float>(size));
    const float radius = 24.0f * k;
    cv.roundRect(lo, hi, radius, scaled(base, 0.4f));
    // The radius shrinks by the same 6 units as the inset, from 24 to 18, so inner and outer
    // corners stay concentric. The frame below does likewise with 9.
    const vec2 ilo = lo + vec2(6.0f * k), ihi = hi - vec2(6.0f * k);
    const vec2 centre = vec2(128.0f, 118.0f) * k;
    cv.fill([&](vec2 p) { return Canvas::roundRectDistance(p, ilo, ihi, radius - 6.0f * k); }, ilo, ihi,
            [&](vec2 p) {
                const float t = (p.y - ilo.y) / (ihi.y - ilo.y);
                vec4 c = glm::mix(lighter(base, 0.45f), scaled(base, 0.78f), t);
                // Soft rays and a glow around the model.
                const vec2 d = p - centre;
                const float a = std::atan2(d.y, d.x);
                // The threshold gives seven rays with hard edges, unlike the smooth ones of the
                // skull's glow.
                const float ray = std::cos(a * 7.0f) > 0.35f ? 0.1f : 0.0f;
                const float glow = glm::clamp(1.0f - glm::length(d) / (120.0f * k), 0.0f, 1.0f);
                // At the centre the blend towards white is 0.1 * 1.4 + 0.45 = 0.59 on a ray;
                // beyond 120 units only 0.04 is left on rays and nothing between them.
                c = vec4(glm::mix(vec3(c), vec3(1.0f), ray * (0.4f + glow) + glow * glow * 0.45f), 1.0f);
                return c;
            });
    cv.ellipse(vec2(128.0f, 218.0f) * k, vec2(78.0f, 17.0f) * k, {0.0f, 0.0f, 0.0f, 0.22f});
    if (render && !render->empty()) {
        cv.draw(*render, vec2(12.0f) * k, hi - vec2(12.0f) * k, true);
    } else {
        // The badge is made at half the card's size and placed in a box of 128 of the 256 units,
        // so for even sizes it needs no rescaling.
        const engine::Picture badge = badgePicture(occ, size / 2);
        cv.draw(badge, vec2(64.0f, 56.0f) * k, vec2(192.0f, 184.0f) * k);
    }
    // The band runs from 9 to 12 units inside the card's edge and so ends exactly where the
    // model's picture begins.
    frame(cv, ilo + vec2(3.0f * k), ihi - vec2(3.0f * k), radius - 9.0f * k, 3.0f * k,
          withAlpha(kWhite, 0.8f));
    cv.ellipse(vec2(128.0f, 34.0f) * k, vec2(96.0f, 20.0f) * k, withAlpha(kWhite, 0.14f));
    return cv.picture();
}

engine::Picture composeIcon(const engine::Picture& render, const vec4& color, int size) {
    if (size <= 0) return {};
    Canvas cv(size, size);
    const float k = static_cast<float>(size) / 128.0f;
    const vec2 c(64.0f * k);
    cv.fill([&](vec2 p) { return Canvas::circleDistance(p, c, 60.0f * k); }, vec2(0.0f), vec2(128.0f * k),
            [&](vec2 p) {
                const float t = glm::clamp(glm::length(p - c) / (60.0f * k), 0.0f, 1.0f);
                // Alpha falls with the square of the distance: 0.8 at the centre, 0.2 halfway and
                // 0 at the rim, so the disc has no visible edge.
                return vec4(vec3(color), (1.0f - t) * (1.0f - t) * 0.8f);
            });
    cv.draw(render, vec2(4.0f * k), vec2(124.0f * k), true);
    return cv.picture();
}

} // namespace content::models
