/*
 * Assembles the menu's widgets from plain interface elements and components, each attached to the
 * parent passed in and returned for further tuning. The larger builders use the smaller: button()
 * puts a label() on a panel(), and panel() draws its shadow with image(). Art comes from sprite(),
 * so widgets with the same art name share one cached sprite and differ by tint. Children made
 * later are drawn on top, which fixes the order of calls. Positions are offsets from the anchor
 * with y growing upwards, the opposite of the pictures' own coordinates.
 */
#include "content/menu/MenuKit.h"

#include "content/menu/MenuArt.h"
#include "content/scenes/UiBuild.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/platform/LabelOflanguage.h"
#include "game/platform/btnClickSound.h"

namespace content::menu {

using engine::GameObject;

engine::ui::Image* image(GameObject* parent, const std::string& name, const std::string& art, Anchor anchor,
                         glm::vec2 pos, glm::vec2 size, const glm::vec4& color) {
    GameObject* g = uiElement(name, parent, anchor, pos, size);
    auto* img = g->addComponent<engine::ui::Image>();
    if (!art.empty()) {
        engine::ui::Sprite sp = sprite(art);
        img->setSprite(sp);
        // Art with a border must be sliced, or stretching it would distort the rounded corners.
        if (sp.border != glm::vec4(0.0f)) img->setType(engine::ui::Image::Type::Sliced);
    }
    img->setColor(color);
    return img;
}

// The shadow belongs to parent, not to the returned object, so hiding or moving that object leaves
// the shadow where it is. A caller that needs both to act as one has to wrap them in a container.
// A shadow of zero or less adds none.
GameObject* panel(GameObject* parent, const std::string& name, Anchor anchor, glm::vec2 pos, glm::vec2 size,
                  const glm::vec4& color, float shadow) {
    // The shadow goes first, as a sibling, so that it is drawn under the panel.
    if (shadow > 0.0f)
        image(parent, name + "_shadow", "panel", anchor, pos + glm::vec2(0, -shadow), size,
              {0.05f, 0.1f, 0.25f, 0.28f})
            ->setRaycastTarget(false);
    GameObject* g = uiElement(name, parent, anchor, pos, size);
    auto* img = g->addComponent<engine::ui::Image>();
    img->setSprite(sprite("panel"));
    img->setType(engine::ui::Image::Type::Sliced);
    img->setColor(color);
    return g;
}

engine::ui::Text* label(GameObject* parent, const std::string& name, Anchor anchor, glm::vec2 pos,
                        glm::vec2 size, int fontSize, const std::string& zh, const std::string& en,
                        const glm::vec4& color) {
    engine::ui::Text* t = uiLabel(parent, name, anchor, pos, size, fontSize);
    t->setText(zh);
    t->setColor(color);
    // Dark text gets no shadow, judged by the channel sum out of 3: kInk adds up to 0.80 and loses
    // it, kOrange to 1.78 and keeps it.
    if (color.r + color.g + color.b < 1.5f) t->setShadow(false);
    // The component carries both wordings; the Chinese text set above is just the starting value.
    auto* lang = t->gameObject().addComponent<LabelOflanguage>();
    lang->ZNlabel = zh;
    lang->ENlabel = en.empty() ? zh : en;
    return t;
}

engine::ui::Button* button(GameObject* parent, const std::string& name, Anchor anchor, glm::vec2 pos,
                           glm::vec2 size, const glm::vec4& color, const std::string& zh,
                           const std::string& en, int fontSize, std::function<void()> onClick) {
    GameObject* g = panel(parent, name, anchor, pos, size, color, 7.0f);
    auto* b = g->addComponent<engine::ui::Button>();
    b->setTransition(engine::ui::Button::Transition::Scale);
    g->addComponent<btnClickSound>();
    // The Chinese wording decides whether there is a label at all: with zh empty, en is ignored.
    if (!zh.empty()) {
        engine::ui::Text* t = label(g, "label", kCenter, {0, 2}, size, fontSize, zh, en);
        t->setOutline(true, {0.0f, 0.0f, 0.0f, 0.18f}, 2.0f);
    }
    // An empty std::function throws when called, so it is not registered.
    if (onClick) b->onClick().addListener(std::move(onClick));
    return b;
}

engine::ui::Button* iconButton(GameObject* parent, const std::string& name, Anchor anchor, glm::vec2 pos,
                               float size, const std::string& art, const glm::vec4& disc,
                               std::function<void()> onClick) {
    GameObject* g = uiElement(name, parent, anchor, pos, {size, size});
    // Here the shadow is a child of the button and moves with it. Shadow and icon let the pointer
    // through, leaving the disc as the part that catches it.
    image(g, "shadow", "dot", kCenter, {0, -5}, {size, size}, {0.05f, 0.1f, 0.25f, 0.28f})
        ->setRaycastTarget(false);
    image(g, "disc", "dot", kCenter, {0, 0}, {size, size}, disc);
    // At 0.62 of the size even the icon's corners stay on the disc: for size 100 they lie about 44
    // from the centre, within the radius of 50.
    image(g, "icon", art, kCenter, {0, 0}, {size * 0.62f, size * 0.62f})->setRaycastTarget(false);
    auto* b = g->addComponent<engine::ui::Button>();
    b->setTransition(engine::ui::Button::Transition::Scale);
    g->addComponent<btnClickSound>();
    if (onClick) b->onClick().addListener(std::move(onClick));
    return b;
}

} // namespace content::menu
