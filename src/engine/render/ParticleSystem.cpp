/*
 * Simulates particles on the CPU, from emission through movement to expiry. play enters the
 * emitting state; stop, or the end of a cycle that does not loop, moves to draining, and the
 * system is stopped once no particles remain. Each simulate step first ages and moves the existing
 * particles, then emits new ones, so newborns start at age 0. Positions are in world or local
 * space depending on a setting, which emit and simulate must treat alike.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/GameObject.h"
#include "engine/render/RenderRegistry.h"
#include "engine/time/Clock.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kGravity = 9.81f;

// Gives each system a different starting point. The lowest bit is forced on because xorshift would
// stay at zero forever from a zero seed.
std::uint32_t nextSeed() {
    static std::uint32_t counter = 0x9e3779b9u;
    counter = counter * 1664525u + 1013904223u;
    return counter | 1u;
}

} // namespace

ParticleSystem::ParticleSystem() : rng_(nextSeed()) {}

float ParticleSystem::random01() {
    // xorshift32: the particles' own sequence, so effects never disturb the
    // game's shared random source.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result is at least 0 and always below 1.
    return static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);
}

float ParticleSystem::pick(const FloatRange& r) {
    return r.min + (r.max - r.min) * random01();
}

void ParticleSystem::play() {
    // A non-zero seed makes every play repeat the same random sequence; with 0 the current
    // sequence carries on.
    if (settings_.seed != 0) rng_ = settings_.seed;
    particles_.clear();
    cycleTime_ = 0.0f;
    emitDebt_ = 0.0f;
    state_ = State::Emitting;
}

void ParticleSystem::stop(StopBehavior behavior) {
    if (behavior == StopBehavior::StopEmittingAndClear) particles_.clear();
    // Clearing comes first, so an emptied system passes through draining to stopped within this
    // call.
    if (state_ == State::Emitting) state_ = State::Draining;
    if (particles_.empty()) state_ = State::Stopped;
}

void ParticleSystem::clear() {
    particles_.clear();
    if (state_ == State::Draining) state_ = State::Stopped;
}

void ParticleSystem::emit(int count) {
    // Requests beyond maxParticles are cut to the room left, not queued.
    const int room = std::max(settings_.maxParticles, 0) - static_cast<int>(particles_.size());
    count = std::min(count, room);
    if (count <= 0) return;
    const Transform& t = transform();
    const glm::mat4 toWorld = t.localToWorldMatrix();
    const glm::quat rot = t.rotation();
    for (int i = 0; i < count; ++i) {
        const float azimuth = random01() * glm::two_pi<float>();
        glm::vec3 pos(0.0f), dir(0, 1, 0);
        switch (settings_.shape) {
        case Shape::Cone: {
            // The square root spreads points evenly over the disc: a draw of 0.25 lands at half
            // the radius, which encloses a quarter of the area.
            const float r = settings_.shapeRadius * std::sqrt(random01());
            pos = {r * std::cos(azimuth), 0.0f, r * std::sin(azimuth)};
            const float tilt = glm::radians(settings_.coneAngle) * random01();
            dir = {std::sin(tilt) * std::cos(azimuth), std::cos(tilt), std::sin(tilt) * std::sin(azimuth)};
            break;
        }
        case Shape::Sphere:
        case Shape::Hemisphere: {
            // An even draw of height, with a random azimuth, gives directions spread evenly over
            // the sphere.
            const float z = random01() * 2.0f - 1.0f;
            const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
            dir = {s * std::cos(azimuth), z, s * std::sin(azimuth)};
            if (settings_.shape == Shape::Hemisphere) dir.y = std::abs(dir.y);
            pos = dir * settings_.shapeRadius * random01();
            break;
        }
        }
        Particle p;
        const float speed = pick(settings_.startSpeed);
        if (settings_.simulateInWorldSpace) {
            p.position = glm::vec3(toWorld * glm::vec4(pos, 1.0f));
            // Only the rotation is applied, so the object's scale moves the start position but
            // does not change the speed.
            p.velocity = rot * dir * speed;
        } else {
            p.position = pos;
            p.velocity = dir * speed;
        }
        // The floor keeps age / lifetime in colorOf and sizeOf from dividing by zero.
        p.lifetime = std::max(pick(settings_.startLifetime), 1e-4f);
        p.startSize = pick(settings_.startSize);
        p.startColor = settings_.startColor;
        particles_.push_back(p);
    }
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0.0f || state_ == State::Stopped) return;

    // Age and move the particles there are.
    glm::vec3 gravity(0.0f, -kGravity * settings_.gravityModifier, 0.0f);
    // Local particles turn with the object, so gravity is turned the opposite way to keep pulling
    // down in the world.
    if (!settings_.simulateInWorldSpace) gravity = glm::inverse(transform().rotation()) * gravity;
    std::size_t out = 0;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        // Survivors are packed to the front in their original order; out never passes i, so no
        // unread particle is overwritten.
        particles_[out++] = p;
    }
    particles_.resize(out);

    // Emit for the span of the cycle this step covers, cycle by cycle.
    float left = dt;
    // The minimum length also makes each full looping cycle use up some of the step, so the loop
    // below ends.
    const float duration = std::max(settings_.duration, 1e-3f);
    while (state_ == State::Emitting && left > 0.0f) {
        const float from = cycleTime_;
        // Within a hair of the end counts as the end, so that whole-step
        // sums of 0.02 s land on a duration despite rounding.
        const bool reachesEnd = left + 1e-5f >= duration - from;
        // With duration 1, cycle time 0.99 and a step of 0.02, this pass covers 0.01 and a looping
        // system spends the other 0.01 in the next cycle.
        const float step = reachesEnd ? std::max(duration - from, 0.0f) : left;
        const float to = reachesEnd ? duration : from + step;
        // The start is included and the end is not, so a burst on the border between two steps
        // fires once.
        for (const auto& b : settings_.bursts)
            if (b.time >= from && b.time < to) emit(b.count);
        // Fractions of a particle carry over: a rate of 30 at 0.02 s adds 0.6 a step, giving none
        // at first, then one with 0.2 left.
        emitDebt_ += std::max(settings_.rateOverTime, 0.0f) * step;
        const int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        emit(n);
        left = reachesEnd ? std::max(left - step, 0.0f) : 0.0f;
        if (!reachesEnd) {
            cycleTime_ = to;
        } else if (settings_.looping) {
            cycleTime_ = 0.0f;
        } else {
            cycleTime_ = duration;
            state_ = State::Draining;
        }
    }
    if (state_ == State::Draining && particles_.empty()) state_ = State::Stopped;
}

glm::vec4 ParticleSystem::colorOf(const Particle& p) const {
    if (!settings_.colorOverLifetime) return p.startColor;
    return p.startColor * settings_.colorOverLifetime->evaluate(p.age / p.lifetime);
}

float ParticleSystem::sizeOf(const Particle& p) const {
    const float f = p.age / p.lifetime;
    // Goes linearly from the start size to that size times endSizeFactor: size 2 with factor 0.5
    // is 1.5 at half life.
    return p.startSize * (1.0f + (settings_.endSizeFactor - 1.0f) * f);
}

void ParticleSystem::onEnable() {
    render::Registry::add(render::registry().particleSystems, this);
    if (settings_.playOnEnable) play();
}

// Particles and state are kept, so enabling again without playOnEnable resumes where the system
// left off.
void ParticleSystem::onDisable() {
    render::Registry::remove(render::registry().particleSystems, this);
}

void ParticleSystem::update() {
    simulate(Time::deltaTime());
}

} // namespace engine
