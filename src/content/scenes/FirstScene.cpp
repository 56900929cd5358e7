#include "content/scenes/FirstScene.h"

#include "content/scenes/GalleryScene.h"
#include "content/scenes/UiBuild.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/platform/btnClickSound.h"

namespace content {
namespace {

using engine::GameObject;

engine::ui::Text* text(GameObject* parent, const char* name, const char* s, glm::vec2 pos, int size) {
    engine::ui::Text* t = uiLabel(parent, name, {0.5f, 0.5f}, pos, {700, size * 1.6f}, size);
    t->setText(s);
    return t;
}

} // namespace

void buildFirstScene(engine::Scene&) {
    GameObject* cam = GameObject::create("Main Camera");
    auto* camera = cam->addComponent<engine::Camera>();
    camera->setBackgroundColor({0.36f, 0.62f, 0.92f, 1.0f});
    camera->setAsMain();

    GameObject* canvas = GameObject::create("loadRoot");
    canvas->addComponent<engine::ui::Canvas>();
    text(canvas, "title", "线条军团", {0, 260}, 96);
    text(canvas, "titleEn", "Line Legion", {0, 150}, 52);

    GameObject* button = uiElement("galleryButton", canvas, {0.5f, 0.5f}, {0, -160}, {380, 110});
    button->addComponent<engine::ui::Image>()->setColor({1.0f, 0.62f, 0.16f, 1.0f});
    auto* btn = button->addComponent<engine::ui::Button>();
    button->addComponent<btnClickSound>();
    text(button, "label", "兵种图鉴 · Gallery", {0, 0}, 38);
    btn->onClick().addListener([] { engine::Engine::current().scenes().loadScene(kGalleryScene); });
}

} // namespace content
