// The share screen of the mini-game host (TT): before the chest screen it shows
// a picture of the battlefield taken in the frame of the victory, a button that
// shares the recorded battle through the host (200 coins when the host reports
// the share) and a close button that opens the chest screen. On every other
// platform it is never shown and no picture is taken.
//
// Content contract: the screen object carries a fade group (hidden: alpha 0,
// not catching input); `sharePic` is an image inside a frame whose width the
// picture fills; `shareBtn` is the share button.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <glm/glm.hpp>

#include <memory>

namespace engine {
class GameObject;
class Texture;
struct Picture;
namespace ui {
class Image;
}
} // namespace engine

class shareUI : public engine::Component {
public:
    engine::Ref<engine::ui::Image> sharePic;  // shows the screenshot
    engine::Ref<engine::GameObject> shareBtn; // hidden once the share reward is paid

    static constexpr int kShareReward = 200;

    void awake() override;

    // Called by the battle director when the battle is won: on TT only, takes
    // the screenshot once the current frame is fully drawn.
    void setShotPic();
    // Called 2 s of game time after the win, on TT only.
    void showShareUI();
    // Buttons.
    void closeUI();
    void shareVideo();
    // The host reports a share: hide the button, pay 200 coins, a toast.
    void shareReword();

    // The screen's pixels inside rect (screen pixels from the bottom-left) as a
    // new texture without mipmaps; call it once the frame has been drawn.
    // nullptr without a renderer.
    [[nodiscard]] static std::shared_ptr<engine::Texture> CaptureScreenshot2(const glm::vec4& rect);

    // Gives sharePic the whole texture as its picture at the texture's pixel
    // size, scaled so that it fills the width of its parent frame.
    void showShot(const std::shared_ptr<engine::Texture>& shot);
};
