// A CPU particle system: emits particles over time and in bursts from a cone
// or sphere around its object, moves them under gravity, and drops them when
// their lifetime is over. It simulates in update() on game time, so effects
// slow with the time scale and work the same with no renderer.
//
// States: a system that plays is emitting; once its duration is over (when
// not looping) or after stop(), it stops emitting and its particles live out
// their lifetime; when none are left it is stopped. isStopped() is true only
// then (and for a system that never played). With playOnEnable (the default)
// the system restarts every time it becomes active, which is what pooled
// effects rely on.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Gradient.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

class Material;

// A value picked uniformly between min and max for each particle.
struct FloatRange {
    float min = 0.0f;
    float max = 0.0f;
    FloatRange() = default;
    FloatRange(float v) : min(v), max(v) {}
    FloatRange(float lo, float hi) : min(lo), max(hi) {}
};

struct ParticleBurst {
    float time = 0.0f; // seconds into each cycle of the duration
    int count = 10;
};

struct Particle {
    glm::vec3 position{0.0f}; // world space, or local with simulateInWorldSpace off
    glm::vec3 velocity{0.0f};
    glm::vec4 startColor{1.0f};
    float startSize = 1.0f;
    float age = 0.0f;
    float lifetime = 1.0f;
};

class ParticleSystem : public Component {
public:
    enum class Shape { Cone, Sphere, Hemisphere };
    enum class StopBehavior { StopEmitting, StopEmittingAndClear };

    struct Settings {
        float duration = 1.0f;    // length of one emission cycle, seconds
        bool looping = true;      // start a new cycle when one ends
        bool playOnEnable = true; // restart whenever the component becomes active
        FloatRange startLifetime{1.0f};
        FloatRange startSpeed{2.0f};
        FloatRange startSize{0.3f};
        glm::vec4 startColor{1.0f};
        float gravityModifier = 0.0f;     // times 9.81 downwards
        bool simulateInWorldSpace = true; // particles stay where emitted when the object moves
        int maxParticles = 500;
        float rateOverTime = 10.0f; // particles per second
        std::vector<ParticleBurst> bursts;
        Shape shape = Shape::Cone;
        float coneAngle = 25.0f;                   // degrees from the cone's axis (the object's up, +y)
        float shapeRadius = 0.2f;                  // radius of the cone's base or of the sphere
        std::optional<Gradient> colorOverLifetime; // multiplies the start colour
        float endSizeFactor = 1.0f;                // the size at the end of a life, times the start size
        std::uint32_t seed = 0;                    // 0: a different sequence for every system
    };

    ParticleSystem();

    [[nodiscard]] Settings& settings() noexcept { return settings_; }
    [[nodiscard]] const Settings& settings() const noexcept { return settings_; }
    // The colour of particles emitted from now on.
    [[nodiscard]] const glm::vec4& startColor() const noexcept { return settings_.startColor; }
    void setStartColor(const glm::vec4& c) noexcept { settings_.startColor = c; }

    [[nodiscard]] const std::shared_ptr<Material>& material() const noexcept { return material_; }
    void setMaterial(std::shared_ptr<Material> m) { material_ = std::move(m); }

    // Starts from the beginning of a cycle (clearing old particles).
    void play();
    void stop(StopBehavior behavior = StopBehavior::StopEmitting);
    // Removes every particle (the state is kept).
    void clear();
    // Advances the simulation by dt seconds; update() calls it with the frame's delta.
    void simulate(float dt);

    [[nodiscard]] bool isPlaying() const noexcept { return state_ != State::Stopped; }
    [[nodiscard]] bool isEmitting() const noexcept { return state_ == State::Emitting; }
    [[nodiscard]] bool isStopped() const noexcept { return state_ == State::Stopped; }
    // Still emitting or with particles left.
    [[nodiscard]] bool isAlive() const noexcept { return isEmitting() || !particles_.empty(); }
    [[nodiscard]] int particleCount() const noexcept { return static_cast<int>(particles_.size()); }
    [[nodiscard]] const std::vector<Particle>& particles() const noexcept { return particles_; }
    // Seconds into the current cycle.
    [[nodiscard]] float time() const noexcept { return cycleTime_; }

    // The colour and size a particle shows now (start values through the
    // over-lifetime settings).
    [[nodiscard]] glm::vec4 colorOf(const Particle& p) const;
    [[nodiscard]] float sizeOf(const Particle& p) const;

    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    enum class State { Emitting, Draining, Stopped };
    void emit(int count);
    float random01();
    float pick(const FloatRange& r);

    Settings settings_;
    std::shared_ptr<Material> material_;
    std::vector<Particle> particles_;
    State state_ = State::Stopped;
    float cycleTime_ = 0.0f;
    float emitDebt_ = 0.0f;
    std::uint32_t rng_ = 1;
};

} // namespace engine
