/*
 * Takes the victory picture, fits it into its frame and fades the share screen in and out. After
 * awake has registered the screen with playSceneManager, setShotPic queues a capture whose
 * callback turns the pixels into a texture and passes it to showShot. Closing the screen leads on
 * to the chest screen through the same registry. Callbacks that may run later hold a Ref to the
 * screen and do nothing once it is gone.
 */
#include "game/menu/shareUI.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/platform/Display.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/time/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "game/battle/playSceneManager.h"
#include "game/battle_ui/boxUI.h"
#include "game/data/gameDataManager.h"
#include "game/platform/Nativebridge.h"

namespace {

std::shared_ptr<engine::Texture> shotTexture(engine::Picture picture) {
    // An empty picture becomes nullptr, which showShot ignores, so the image keeps what it had.
    if (picture.empty()) return nullptr;
    auto texture = engine::Texture::fromPicture(std::move(picture));
    texture->setMipmaps(false);
    return texture;
}

} // namespace

void shareUI::awake() {
    if (playSceneManager* registry = playSceneManager::Instance.get()) registry->shareUI = this;
}

std::shared_ptr<engine::Texture> shareUI::CaptureScreenshot2(const glm::vec4& rect) {
    engine::Renderer* renderer = engine::Renderer::current();
    if (!renderer) return nullptr;
    return shotTexture(renderer->captureScreen(rect));
}

void shareUI::setShotPic() {
    if (Nativebridge::Instance()->platform != Platforms::TT) return;
    engine::Renderer* renderer = engine::Renderer::current();
    if (!renderer) {
        engine::log::write("share screen: no renderer, no screenshot");
        return;
    }
    const glm::vec4 rect(0.0f, 0.0f, static_cast<float>(engine::platform::Display::width()),
                         static_cast<float>(engine::platform::Display::height()));
    // The renderer calls back once this frame, the frame of the victory, is
    // fully drawn; the screen may be gone by then.
    const engine::Ref<shareUI> self(this);
    renderer->captureAtEndOfFrame(
        [self](engine::Picture picture) {
            if (shareUI* screen = self.get()) screen->showShot(shotTexture(std::move(picture)));
        },
        rect);
}

void shareUI::showShot(const std::shared_ptr<engine::Texture>& shot) {
    engine::ui::Image* image = sharePic.get();
    // The width divides the scale below, so a texture without width is refused before anything on
    // the image changes.
    if (!image || !shot || shot->width() <= 0) return;
    image->setSprite(engine::ui::Sprite(shot));
    engine::GameObject& pic = image->gameObject();
    const float w = static_cast<float>(shot->width());
    const float h = static_cast<float>(shot->height());
    pic.rectTransform().sizeDelta = {w, h};
    float frameWidth = w;
    if (engine::GameObject* frame = pic.parent()) {
        // The computed rectangle of the frame comes first; its sizeDelta is used only when rectOf
        // yields nothing. Without a parent, frameWidth stays w and the scale is 1.
        if (auto r = engine::ui::rectOf(*frame))
            frameWidth = r->size.x;
        else if (const engine::RectTransform* rt = frame->rectTransformIfAny())
            frameWidth = rt->sizeDelta.x;
    }
    // A shot 1080 wide in a frame 540 wide gives k = 0.5. Height uses the same factor, so the
    // aspect ratio holds.
    const float k = frameWidth / w;
    // A flat image ignores the depth scale.
    pic.transform().setLocalScale({k, k, 0.0f});
}

void shareUI::showShareUI() {
    auto* fade = gameObject().getComponent<engine::ui::CanvasGroup>();
    // Without a fade group there is no animation to wait for, so the banner is requested at once
    // instead of after the 0.4 s fade.
    if (!fade) {
        Nativebridge::Instance()->ShowBanner(true);
        return;
    }
    fade->setBlocksRaycasts(true);
    engine::tween::fade(fade, 1.0f, 0.4f).onComplete([] { Nativebridge::Instance()->ShowBanner(true); });
}

void shareUI::closeUI() {
    if (auto* fade = gameObject().getComponent<engine::ui::CanvasGroup>()) {
        engine::tween::fade(fade, 0.0f, 0.2f);
        fade->setBlocksRaycasts(false);
    }
    // This does not wait for the 0.2 s fade and runs even without a fade group, so the chest
    // screen can still open.
    if (playSceneManager* registry = playSceneManager::Instance.get())
        if (boxUI* box = registry->boxUI.get()) box->showBoxUI();
}

void shareUI::shareVideo() {
    // The host may report the share after this screen is gone.
    const engine::Ref<shareUI> self(this);
    Nativebridge::Instance()->ShareVideo([self] {
        if (shareUI* screen = self.get()) screen->shareReword();
    });
}

void shareUI::shareReword() {
    if (engine::GameObject* btn = shareBtn.get()) btn->setActive(false);
    gameDataManager::changeCoin(kShareReward);
    Nativebridge::Instance()->ShowTips("获得200金币");
}
