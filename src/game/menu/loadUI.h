// The loading screen of the first scene. When it is created it brings up the
// host bridge and the saved progress (nothing may use either before); it asks
// once for the player's agreement to the privacy terms (remembered under the
// key "agreed"), starts the menu music and loads "mainScene" in the
// background, raising the bar by at most one percent per frame. The menu
// replaces the loading screen only once the bar is full and the agreement
// has been given.
//
// The agreement panel holds "kuang" (the check box, its first child the tick)
// and "agreen" (the agree button); the scene binds clickGou, agreenBtn and
// NoAgreenBtn to its controls.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

#include <memory>

namespace engine {
class AsyncOperation;
namespace ui {
class Text;
}
} // namespace engine

class loadUI final : public engine::Component {
public:
    // The bar's full width in interface units.
    static constexpr int kBarLength = 630;
    static constexpr const char* kMenuScene = "mainScene";

    engine::Ref<engine::GameObject> process;   // the bar's moving part
    engine::Ref<engine::GameObject> agreeMent; // the agreement panel
    engine::Ref<engine::ui::Text> percentText; // optional: shows the percentage
    bool agreed = false;

    // Where the routine is: the bar follows the load, then fills to 100, then
    // waits for the agreement, then the menu is let in.
    enum class Phase { Idle, Loading, Filling, WaitingForAgreement, Activating };

    void awake() override;
    void start() override;
    void update() override;

    // Places the bar for a shown percentage: (p x 630) / 100 in whole units.
    void SetLoadingPercentage(int displayProgress);
    void clickGou();
    void agreenBtn();
    void NoAgreenBtn();

    [[nodiscard]] int shownPercentage() const noexcept { return displayProgress_; }
    [[nodiscard]] Phase phase() const noexcept { return phase_; }
    [[nodiscard]] const std::shared_ptr<engine::AsyncOperation>& backgroundLoad() const noexcept {
        return load_;
    }

private:
    void startLoading();

    std::shared_ptr<engine::AsyncOperation> load_;
    int displayProgress_ = 0;
    int toProgress_ = 0;
    Phase phase_ = Phase::Idle;
};
