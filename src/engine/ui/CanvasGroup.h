// A fade group: its alpha multiplies the opacity of everything drawn on its
// object and below it; interactable = false makes the buttons below it
// unclickable; blocksRaycasts = false lets pointer events pass through its
// elements to whatever lies beneath. Groups nest (alphas multiply, any group
// that says no wins) unless a group ignores its parents' groups.
//
// A group at alpha 0 still catches the pointer unless blocksRaycasts is off:
// an invisible panel is the usual way to swallow taps.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fadable.h"
#include "engine/ui/UIKinds.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class CanvasGroup final : public Component, public Fadable {
public:
    CanvasGroup() { addKinds(kCanvasGroupKind); }
    [[nodiscard]] float alpha() const override { return alpha_; }
    // Kept within 0..1.
    void setAlpha(float alpha) override;
    [[nodiscard]] bool interactable() const noexcept { return interactable_; }
    void setInteractable(bool on) noexcept;
    [[nodiscard]] bool blocksRaycasts() const noexcept { return blocksRaycasts_; }
    void setBlocksRaycasts(bool on) noexcept { blocksRaycasts_ = on; }
    [[nodiscard]] bool ignoreParentGroups() const noexcept { return ignoreParentGroups_; }
    void setIgnoreParentGroups(bool on) noexcept;
    ~CanvasGroup() override {
        setIgnoreParentGroups(false);
        setInteractable(true);
    }
    // Whether any group anywhere ignores its parents: while none does, a
    // subtree whose groups let the pointer through holds nothing a pointer
    // can hit, and pointer tests skip it whole (a battle's hundreds of unit
    // bars sit under such a group).
    [[nodiscard]] static bool anyIgnoresParents() noexcept { return ignoringParents_ > 0; }
    // Whether any group anywhere says interactable = false: while none does,
    // every button is spared walking up its parents each frame to ask.
    [[nodiscard]] static bool anyForbidsInteraction() noexcept { return forbidding_ > 0; }

    // What the groups on an object and above it (up to one that ignores its
    // parents) add up to. Disabled groups count for nothing.
    struct Effect {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    [[nodiscard]] static Effect effectOn(const GameObject& object);

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
    static inline int ignoringParents_ = 0;
    static inline int forbidding_ = 0;
};

} // namespace engine::ui
