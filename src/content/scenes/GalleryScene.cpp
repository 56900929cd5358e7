/*
 * Fills the gallery scene in three steps: camera, light and ground, then soldiers, leaders and
 * effects, then the canvas with titles, cards, a bar and a button. The builders create and place
 * the objects, and three small components do the later work. Two of them keep rescheduling
 * themselves, one stepping a soldier through its poses and one restarting the effects; the third
 * fills in the card pictures once when it starts. That last one relies on the names card1 to card9
 * that the interface builder gives out.
 */
#include "content/scenes/GalleryScene.h"

#include "content/models/Effects.h"
#include "content/models/Leaders.h"
#include "content/models/Soldiers.h"
#include "content/models/Textures.h"
#include "content/scenes/UiBuild.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/platform/btnClickSound.h"

#include <array>
#include <memory>
#include <string>

namespace content {
namespace {

using engine::GameObject;

// Plays a soldier's animations in turn: idle, walk, attack, win, then a
// death and back, each unit starting at its own point of the cycle.
class galleryDancer : public engine::Component {
public:
    explicit galleryDancer(int phase) : phase_(phase) {}

    void start() override {
        step();
    }

private:
    // Each call shows one pose and books the next 1.6 seconds later, so the five poses take 8
    // seconds. All three flags are written every time, which clears the one the previous pose set.
    // Without an animator it returns before booking, and the cycle ends there.
    void step() {
        auto* animator = gameObject().getComponent<engine::anim::Animator>();
        if (!animator) return;
        // The counter is read before it is raised: a start phase of 6 gives pose 1, the walk, then
        // 2, 3, 4 and 0.
        const int pose = phase_++ % 5;
        animator->setBool("move", pose == 1);
        animator->setBool("win", pose == 3);
        animator->setBool("dide", pose == 4);
        if (pose == 2) animator->setTrigger("attack");
        // By now the dide flag is down, but a soldier still in the death state is put into idle
        // directly; one that has already left it is not restarted.
        if (pose == 0 && animator->currentStateName() == "death") animator->play("idle");
        invoke("step", 1.6f, [this] { step(); });
    }

    int phase_;
};

// Puts the card pictures on the card images once the scene runs: the pictures
// are rendered from the soldier models, which needs the scene to be live.
class galleryCards : public engine::Component {
public:
    void start() override {
        for (int i = 0; i < 9; ++i) {
            // A card that is not found, or has no image, is skipped and the others still get their
            // pictures.
            GameObject* card = gameObject().find("card" + std::to_string(i + 1));
            if (!card) continue;
            if (auto* image = card->getComponent<engine::ui::Image>())
                image->setSprite(textures::get("card/" + std::to_string(i + 1)));
        }
    }
};

// Switches an effect off and on again now and then so its particles replay.
class galleryEffectLoop : public engine::Component {
public:
    explicit galleryEffectLoop(float period) : period_(period) {}
    void start() override { replay(); }

private:
    // Going inactive and active again within one call restarts each direct child. The timer
    // belongs to the parent, which is not switched here.
    void replay() {
        for (std::size_t i = 0; i < gameObject().childCount(); ++i) {
            GameObject* fx = gameObject().child(i);
            fx->setActive(false);
            fx->setActive(true);
        }
        invoke("replay", period_, [this] { replay(); });
    }
    float period_;
};

void buildWorld() {
    GameObject* cam = GameObject::create("Main Camera");
    auto* camera = cam->addComponent<engine::Camera>();
    camera->setFieldOfView(40.0f);
    camera->setBackgroundColor({0.56f, 0.80f, 0.98f, 1.0f});
    camera->setAsMain();
    // 25 up and 24.7 back from the target, so the view falls at about 45 degrees towards +z and
    // larger z lies farther away.
    cam->transform().setPosition({0.0f, 25.0f, -27.0f});
    cam->transform().lookAt({0.0f, 0.0f, -2.3f});

    GameObject* sun = GameObject::create("Directional Light");
    auto* light = sun->addComponent<engine::DirectionalLight>();
    light->setColor({1.0f, 0.97f, 0.9f});
    light->setAmbient({0.42f, 0.46f, 0.55f});
    sun->transform().setEulerAngles({50.0f, 30.0f, 0.0f});

    GameObject* ground = GameObject::create("PlaneGround");
    engine::MeshBuilder b;
    b.plane({40.0f, 40.0f}, {0.50f, 0.78f, 0.38f, 1.0f}, glm::mat4(1.0f), 8);
    ground->addComponent<engine::MeshRenderer>(b.build(), std::make_shared<engine::Material>());
}

void buildUnits() {
    GameObject* units = GameObject::create("units");
    // Each side in two rows (five types, then four): the player's blue side in
    // front, the enemy's red side behind, all facing the camera.
    for (int force = 0; force < 2; ++force) {
        for (int type = 0; type < models::kSoldierTypeCount; ++type) {
            GameObject* s = models::buildSoldier(units, type, force);
            const int row = type < 5 ? 0 : 1;
            const int inRow = row == 0 ? type : type - 5;
            const float rowWidth = row == 0 ? 5.0f : 4.0f;
            // Columns are centred on x = 0 and run from high x to low: the row of five gives 4.6,
            // 2.3, 0, -2.3, -4.6, and the row of four 3.45, 1.15, -1.15, -3.45, in the gaps of the
            // first. The fixed widths 5 and 4 fit exactly nine types.
            const float x = ((rowWidth - 1.0f) / 2.0f - static_cast<float>(inRow)) * 2.3f;
            // Side 0 gets rows at z -4.6 and -2.1, side 1 at 1.2 and 3.7, which leaves 3.3 between
            // the sides.
            const float z = (force == 0 ? -4.6f : 1.2f) + static_cast<float>(row) * 2.5f;
            s->transform().setPosition({x, 0.0f, z});
            s->transform().setEulerAngles({0.0f, 180.0f, 0.0f});
            // Side 1 starts two poses ahead, so a type begins differently on each side: type 0
            // with idle on side 0 and with attack on side 1.
            s->addComponent<galleryDancer>(type + force * 2);
        }
    }
    for (int force = 0; force < 2; ++force) {
        GameObject* leader = models::buildLeader(units, force);
        leader->transform().setPosition({force == 0 ? 5.0f : -5.0f, 0.0f, 7.4f});
        // Each leader is turned 15 degrees off the soldiers' 180, in opposite directions.
        leader->transform().setEulerAngles({0.0f, force == 0 ? 165.0f : 195.0f, 0.0f});
        if (auto* a = leader->getComponent<engine::anim::Animator>()) a->setBool("byAttack", force == 1);
    }

    GameObject* effects = GameObject::create("effects");
    GameObject* blast = models::buildAoeBlast(effects);
    blast->transform().setPosition({0.0f, 0.0f, 9.8f});
    GameObject* smoke = models::buildDeathSmoke(effects);
    // Smoke and sparks stand outside the outermost columns (5.6 against 4.6) and in the gap
    // between the sides.
    smoke->transform().setPosition({-5.6f, 0.3f, -0.6f});
    GameObject* sparks = models::buildHitSparks(effects);
    sparks->transform().setPosition({5.6f, 1.0f, -0.6f});
    // Must sit on the effects' direct parent, because it replays only its own children.
    effects->addComponent<galleryEffectLoop>(1.2f);
}

// A label with its text and colour.
engine::ui::Text* label(GameObject* parent, const std::string& name, const std::string& text, glm::vec2 anchor,
                        glm::vec2 pos, glm::vec2 size, int fontSize, glm::vec4 color) {
    // uiLabel sets white itself, so the colour has to be set after it.
    engine::ui::Text* t = uiLabel(parent, name, anchor, pos, size, fontSize);
    t->setText(text);
    t->setColor(color);
    return t;
}

void buildInterface() {
    GameObject* canvasObj = GameObject::create("Canvas");
    canvasObj->addComponent<engine::ui::Canvas>();

    // With a height of 180 and its centre 90 below the top edge, the band ends flush with the top
    // of the canvas.
    GameObject* band = uiElement("titleBand", canvasObj, {0.5f, 1.0f}, {0, -90}, {900, 180});
    band->addComponent<engine::ui::Image>()->setColor({0.10f, 0.18f, 0.36f, 0.55f});
    label(canvasObj, "titleZh", "线条军团 · 兵种图鉴", {0.5f, 1.0f}, {0, -60}, {700, 70}, 44, {1, 1, 1, 1});
    label(canvasObj, "titleEn", "Line Legion · Unit Gallery", {0.5f, 1.0f}, {0, -118}, {700, 50}, 30,
          {1.0f, 0.95f, 0.7f, 1.0f});

    // The nine cards with their occupation badges, in one row at the bottom.
    static constexpr std::array<const char*, 9> kBadges = {"sheilder", "archer", "caster", "rider",   "sheilder",
                                                          "archer",   "caster", "rider",  "rider"};
    GameObject* cards = uiElement("cards", canvasObj, {0.5f, 0.0f}, {0, 330}, {720, 250});
    for (int i = 0; i < 9; ++i) {
        const int row = i / 5, col = i % 5;
        const float rowCount = row == 0 ? 5.0f : 4.0f;
        // Five cards go in the upper row and four in the lower: i = 5 gives row 1, col 0 and x =
        // (0 - 1.5) * 138 = -207. The step of 138 leaves 14 between cards 124 wide.
        const float x = (static_cast<float>(col) - (rowCount - 1.0f) / 2.0f) * 138.0f;
        GameObject* card = uiElement("card" + std::to_string(i + 1), cards, {0.5f, 0.5f},
                                     {x, row == 0 ? 62.0f : -70.0f}, {124, 124});
        // Left without a picture here; galleryCards looks for this image by the card's name and
        // sets it later.
        card->addComponent<engine::ui::Image>();
        // Centred 16 in from the card's top left corner, so at 44 wide the badge sticks out 6 past
        // both edges.
        GameObject* badge = uiElement("badge", card, {0.0f, 1.0f}, {16, -16}, {44, 44});
        badge->addComponent<engine::ui::Image>()->setSprite(textures::get(kBadges[static_cast<std::size_t>(i)]));
    }

    cards->addComponent<galleryCards>();

    // A half-filled energy bar and a start button.
    GameObject* barBack = uiElement("barBack", canvasObj, {0.5f, 0.0f}, {-150, 120}, {330, 36});
    barBack->addComponent<engine::ui::Image>()->setColor({0.12f, 0.16f, 0.28f, 0.85f});
    GameObject* barFill = uiElement("barFill", barBack, {0.5f, 0.5f}, {0, 0}, {320, 26});
    auto* fill = barFill->addComponent<engine::ui::Image>();
    fill->setColor({0.30f, 0.85f, 1.0f, 1.0f});
    fill->setType(engine::ui::Image::Type::Filled);
    fill->setFillMethod(engine::ui::Image::FillMethod::Horizontal);
    // Matches the 25/50 in the text below; both are fixed, so change them together.
    fill->setFillAmount(0.5f);
    label(barBack, "barText", "能量 Energy 25/50", {0.5f, 0.5f}, {0, 0}, {320, 36}, 22, {1, 1, 1, 1});

    GameObject* button = uiElement("startButton", canvasObj, {0.5f, 0.0f}, {190, 120}, {250, 84});
    button->addComponent<engine::ui::Image>()->setColor({1.0f, 0.62f, 0.16f, 1.0f});
    auto* btn = button->addComponent<engine::ui::Button>();
    button->addComponent<btnClickSound>();
    // uiLabel switches off the label's raycast target, so a click on the words still reaches the
    // button.
    label(button, "label", "开始 Start", {0.5f, 0.5f}, {0, 0}, {250, 84}, 34, {1, 1, 1, 1});
    btn->onClick().addListener([button] {
        // Two yoyo loops are one swell to 1.15 and one return, 0.24 seconds in all; an odd count
        // would leave the button enlarged.
        engine::tween::scale(button, 1.15f, 0.12f).loops(2, engine::LoopType::Yoyo);
    });
}

} // namespace

// The scene argument goes unused: the objects are made through GameObject::create, which is not
// handed a scene.
void buildGalleryScene(engine::Scene&) {
    buildWorld();
    buildUnits();
    buildInterface();
}

} // namespace content
