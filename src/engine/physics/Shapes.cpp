/*
 * Tests upright capsules, spheres and turned boxes for overlap, casts rays against them and gives
 * their axis-aligned bounds. The factories fill a WorldShape, and overlaps, raycast and boundsOf
 * then pick the routine by its kind. Overlap tests compare squared distances, except box against
 * box, which looks for a separating axis; shapes that just touch count as overlapping. Rays report
 * the distance to the point where they enter a shape, and nothing when they start inside it.
 * Nothing is kept between calls, but box axes and ray directions must have unit length.
 */
#include "engine/physics/Shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::physics {
namespace {

float sq(float v) noexcept {
    return v * v;
}

// Squared distance from a point to a box (0 inside).
float pointBoxDistance2(const WorldShape& box, const glm::vec3& p) noexcept {
    const glm::vec3 d = p - box.centre;
    float s = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // The offset along one box axis; only what exceeds the half extent counts. With a half
        // extent of 2, offsets of 5 and -5 each add 9, and an offset of 1 adds nothing.
        const float l = glm::dot(d, box.axes[i]);
        const float e = box.halfExtents[i];
        if (l > e)
            s += sq(l - e);
        else if (l < -e)
            s += sq(l + e);
    }
    return s;
}

// The point of an upright capsule's axis nearest to p.
glm::vec3 nearestOnAxis(const WorldShape& c, const glm::vec3& p) noexcept {
    return {c.centre.x, std::clamp(p.y, c.centre.y - c.halfSegment, c.centre.y + c.halfSegment), c.centre.z};
}

bool sphereBox(const WorldShape& s, const WorldShape& box) noexcept {
    return pointBoxDistance2(box, s.centre) <= sq(s.radius);
}

bool capsuleBox(const WorldShape& c, const WorldShape& box) noexcept {
    // Without a segment the axis is a single point, so the sphere test is exact and the search
    // below is not needed.
    if (c.halfSegment <= 0.0f) return sphereBox(c, box);
    const glm::vec3 d = c.centre - box.centre;
    // A box with one axis upright (the usual case: turned about y only) is
    // parallel to the capsule's axis; the gap then splits per box axis.
    for (int k = 0; k < 3; ++k) {
        // The absolute value accepts an axis pointing up or down.
        if (std::abs(box.axes[k].y) < 1.0f - 1e-6f) continue;
        float s = 0.0f;
        for (int i = 0; i < 3; ++i) {
            const float l = std::abs(glm::dot(d, box.axes[i]));
            // Lengthening the box by the half segment along its upright axis lets the capsule's
            // centre stand for its whole axis. With a half extent of 1, a half segment of 2 and
            // the centre 4 above, the gap is 4 - 3 = 1.
            const float reach = box.halfExtents[i] + (i == k ? c.halfSegment : 0.0f);
            if (l > reach) s += sq(l - reach);
        }
        return s <= sq(c.radius);
    }
    // Any other turn: the squared distance from the axis point to the box is
    // convex along the axis, so a golden-section search finds its minimum.
    constexpr float kInvPhi = 0.6180339887f;
    float lo = -c.halfSegment;
    float hi = c.halfSegment;
    const auto at = [&](float t) { return pointBoxDistance2(box, c.centre + glm::vec3(0.0f, t, 0.0f)); };
    float x1 = hi - kInvPhi * (hi - lo);
    float x2 = lo + kInvPhi * (hi - lo);
    float f1 = at(x1);
    float f2 = at(x2);
    // The count bounds the loop, since on a long segment neighbouring floats can lie further apart
    // than 1e-7 and the interval may never get that short.
    for (int i = 0; i < 60 && hi - lo > 1e-7f; ++i) {
        // The minimum lies on the side of the lower probe, and the surviving probe falls where the
        // next round needs it, so each round costs one new distance. From [-1, 1] the probes are
        // about -0.236 and 0.236; if the first is lower, hi becomes 0.236 and -0.236 serves as the
        // new x2.
        if (f1 <= f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - kInvPhi * (hi - lo);
            f1 = at(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kInvPhi * (hi - lo);
            f2 = at(x2);
        }
    }
    // The search only nears the ends of the axis without testing them, so both are tested here.
    const float best = std::min({f1, f2, at(-c.halfSegment), at(c.halfSegment)});
    return best <= sq(c.radius);
}

bool boxBox(const WorldShape& a, const WorldShape& b) noexcept {
    // Separating axes: the three face normals of each box and the nine cross
    // products of their edges. Touching boxes are not separated.
    glm::mat3 r;
    glm::mat3 absR;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // b's axes seen from a: r[i][j] is the part of b's axis j along a's axis i. The tests
            // below all work in a's frame.
            r[i][j] = glm::dot(a.axes[i], b.axes[j]);
            absR[i][j] = std::abs(r[i][j]) + 1e-6f; // parallel edges give a near-zero cross product
        }
    const glm::vec3 d = b.centre - a.centre;
    const glm::vec3 t{glm::dot(d, a.axes[0]), glm::dot(d, a.axes[1]), glm::dot(d, a.axes[2])};
    const glm::vec3& ea = a.halfExtents;
    const glm::vec3& eb = b.halfExtents;
    for (int i = 0; i < 3; ++i) {
        const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::abs(t[i]) > ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        // The offset between centres along b's axis j, rebuilt from its parts in a's frame.
        const float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::abs(tj) > ra + eb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            // The cross product of a's axis i and b's axis j has no part along i, so two terms
            // suffice. It is not normalised: its length scales dist, ra and rb alike.
            const float dist = std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
            if (dist > ra + rb) return false;
        }
    }
    return true;
}

std::optional<float> raySphere(const glm::vec3& centre, float radius, const glm::vec3& o, const glm::vec3& d,
                               float maxDistance) noexcept {
    const glm::vec3 m = o - centre;
    const float c = glm::dot(m, m) - radius * radius;
    if (c < 0.0f) return std::nullopt; // starts inside
    const float b = glm::dot(m, d);
    if (b > 0.0f) return std::nullopt; // outside and pointing away
    // The quadratic's leading factor is left out because d has unit length. From 5 away towards
    // the centre of a sphere of radius 1, b is -5, c is 24 and disc is 1, giving t = 4.
    const float disc = b * b - c;
    if (disc < 0.0f) return std::nullopt;
    const float t = std::max(0.0f, -b - std::sqrt(disc));
    if (t > maxDistance) return std::nullopt;
    return t;
}

std::optional<float> rayCapsule(const WorldShape& cap, const glm::vec3& o, const glm::vec3& d,
                                float maxDistance) noexcept {
    // Checked against the whole capsule first: a ray starting in the cylinder part, outside both
    // end spheres, would otherwise report an end sphere hit from within.
    const glm::vec3 fromAxis = o - nearestOnAxis(cap, o);
    if (glm::dot(fromAxis, fromAxis) < cap.radius * cap.radius) return std::nullopt; // starts inside
    // The capsule is the union of a finite upright cylinder and the two end
    // spheres; from outside, the ray enters it where it first enters a part.
    std::optional<float> best;
    const float a = d.x * d.x + d.z * d.z;
    // A nearly vertical ray would divide by almost zero; it can only enter through an end sphere
    // anyway.
    if (a > 1e-12f) {
        const float mx = o.x - cap.centre.x;
        const float mz = o.z - cap.centre.z;
        const float b = mx * d.x + mz * d.z;
        const float c = mx * mx + mz * mz - cap.radius * cap.radius;
        const float disc = b * b - a * c;
        if (disc >= 0.0f) {
            const float t = (-b - std::sqrt(disc)) / a;
            const float y = o.y + t * d.y;
            // The root belongs to an endless cylinder, so it counts only between the segment's
            // ends; beyond them the end spheres decide.
            if (t >= 0.0f && t <= maxDistance && std::abs(y - cap.centre.y) <= cap.halfSegment) best = t;
        }
    }
    for (const float side : {-1.0f, 1.0f}) {
        const glm::vec3 end = cap.centre + glm::vec3(0.0f, side * cap.halfSegment, 0.0f);
        if (auto t = raySphere(end, cap.radius, o, d, maxDistance); t && (!best || *t < *best)) best = t;
    }
    return best;
}

std::optional<float> rayBox(const WorldShape& box, const glm::vec3& o, const glm::vec3& d,
                            float maxDistance) noexcept {
    const glm::vec3 rel = o - box.centre;
    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        const float lo = glm::dot(rel, box.axes[i]);
        const float ld = glm::dot(d, box.axes[i]);
        const float e = box.halfExtents[i];
        // Dividing by a direction part this small could give infinity or NaN, so a parallel ray is
        // only checked for lying within the slab.
        if (std::abs(ld) < 1e-12f) {
            if (lo < -e || lo > e) return std::nullopt; // parallel and outside this slab
            continue;
        }
        float t1 = (-e - lo) / ld;
        float t2 = (e - lo) / ld;
        if (t1 > t2) std::swap(t1, t2);
        tEnter = std::max(tEnter, t1);
        tExit = std::min(tExit, t2);
        // The ray is in the box only while inside all three slabs: entering one at 5 after leaving
        // another at 3 is a miss.
        if (tEnter > tExit) return std::nullopt;
    }
    // tEnter below 0: the ray starts inside (or the box lies behind it).
    if (tEnter < 0.0f || tEnter > maxDistance) return std::nullopt;
    return tEnter;
}

} // namespace

WorldShape WorldShape::sphere(const glm::vec3& centre, float radius) {
    WorldShape s;
    s.kind = ShapeKind::Sphere;
    s.centre = centre;
    s.radius = radius;
    return s;
}

WorldShape WorldShape::capsule(const glm::vec3& centre, float radius, float halfSegment) {
    WorldShape s;
    s.kind = ShapeKind::Capsule;
    s.centre = centre;
    s.radius = radius;
    s.halfSegment = halfSegment;
    return s;
}

WorldShape WorldShape::box(const glm::vec3& centre, const glm::vec3& halfExtents, const glm::mat3& axes) {
    WorldShape s;
    s.kind = ShapeKind::Box;
    s.centre = centre;
    s.halfExtents = halfExtents;
    s.axes = axes;
    return s;
}

Aabb boundsOf(const WorldShape& s) noexcept {
    switch (s.kind) {
    case ShapeKind::Sphere:
        return {s.centre - glm::vec3(s.radius), s.centre + glm::vec3(s.radius)};
    case ShapeKind::Capsule: {
        const glm::vec3 e{s.radius, s.radius + s.halfSegment, s.radius};
        return {s.centre - e, s.centre + e};
    }
    case ShapeKind::Box: {
        glm::vec3 e{0.0f};
        // Each turned axis adds its absolute reach along x, y and z. Half extents of 2, 1 and 1
        // turned 45 degrees about y reach about 2.12 along x.
        for (int j = 0; j < 3; ++j)
            e += glm::abs(s.axes[j]) * s.halfExtents[j];
        return {s.centre - e, s.centre + e};
    }
    }
    return {};
}

// Swaps at most once, as the swapped pair is in order. The cases rely on Box having the highest
// value in ShapeKind, so a box paired with a round shape arrives as b.
bool overlaps(const WorldShape& a, const WorldShape& b) noexcept {
    using K = ShapeKind;
    // Order the pair so that each combination has one test.
    if (static_cast<int>(a.kind) > static_cast<int>(b.kind)) return overlaps(b, a);
    switch (a.kind) {
    case K::Sphere:
    case K::Capsule:
        if (b.kind != K::Box)
            return roundsOverlap(a.centre, a.radius, a.halfSegment, b.centre, b.radius, b.halfSegment);
        return a.kind == K::Sphere ? sphereBox(a, b) : capsuleBox(a, b);
    case K::Box:
        return boxBox(a, b);
    }
    return false;
}

std::optional<float> raycast(const WorldShape& shape, const glm::vec3& origin, const glm::vec3& direction,
                             float maxDistance) noexcept {
    // Written as a negation so that a NaN distance is refused along with negative ones.
    if (!(maxDistance >= 0.0f)) return std::nullopt;
    switch (shape.kind) {
    case ShapeKind::Sphere:
        return raySphere(shape.centre, shape.radius, origin, direction, maxDistance);
    case ShapeKind::Capsule:
        return rayCapsule(shape, origin, direction, maxDistance);
    case ShapeKind::Box:
        return rayBox(shape, origin, direction, maxDistance);
    }
    return std::nullopt;
}

} // namespace engine::physics
