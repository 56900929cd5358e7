/*
 * Makes the interface's pictures by name the first time they are asked for and keeps them in one
 * cache. A request looks in the cache, then checks the name against the fixed list, then picks a
 * maker: soldier cards and props are rendered from models, while skulls and badges come straight
 * from picture functions. Cards are made as a set, the rest one by one. Clearing the cache makes
 * later requests start over.
 */
#include "content/models/Textures.h"

#include "content/models/ModelKit.h"
#include "content/models/ModelRender.h"
#include "content/models/Pictures.h"
#include "content/models/Props.h"
#include "content/models/Soldiers.h"

#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"

#include <map>

namespace content::textures {
namespace {

namespace models = content::models;

// The std::less<> comparator lets get() search with a string_view without building a string.
std::map<std::string, std::shared_ptr<engine::Texture>, std::less<>>& cache() {
    static std::map<std::string, std::shared_ptr<engine::Texture>, std::less<>> c;
    return c;
}

// Card names count from one: index 0 is "card/1" and index 8 is "card/9".
std::string cardName(int typeIndex) {
    return "card/" + std::to_string(typeIndex + 1);
}

// How each soldier is shown on its card: turned a little to show its
// weapon, riders and the dragon more from the side, the dragon closer so
// its wings may leave the picture.
models::ModelShot cardShot(int typeIndex) {
    models::ModelShot s;
    // Captures the index by value, since the shot is used after this function has returned.
    s.build = [typeIndex](engine::GameObject* parent) { return models::buildSoldier(parent, typeIndex, 0); };
    s.size = models::kCardSize;
    s.yaw = typeIndex == 3 || typeIndex == 7 ? 42.0f : typeIndex == 8 ? 38.0f : 28.0f;
    s.pitch = 12.0f;
    s.zoom = typeIndex == 8 ? 1.3f : 1.0f;
    return s;
}

void makeCards() {
    std::vector<models::ModelShot> shots;
    for (int i = 0; i < models::kSoldierTypeCount; ++i)
        shots.push_back(cardShot(i));
    // All the shots go in one call, and the renders are matched to types by position, so the order
    // must stay that of the type indexes.
    const std::vector<engine::Picture> renders = models::renderModels(shots);
    for (int i = 0; i < models::kSoldierTypeCount; ++i) {
        // A missing or empty render becomes a null pointer, and the card is still composed and
        // cached under its name.
        const engine::Picture* r =
            static_cast<std::size_t>(i) < renders.size() && !renders[i].empty() ? &renders[i] : nullptr;
        cache()[cardName(i)] = engine::Texture::fromPicture(models::composeCard(i, r));
    }
}

std::shared_ptr<engine::Texture> makeProp(std::string_view name) {
    models::ModelShot s;
    s.size = models::kIconSize;
    glm::vec4 glow{1.0f, 0.85f, 0.35f, 1.0f};
    if (name == "potion") {
        s.build = [](engine::GameObject* p) { return models::buildPotion(p); };
        s.yaw = 20.0f;
        glow = {1.0f, 0.45f, 0.75f, 1.0f};
    } else {
        // Every name but "potion" lands here and becomes a chest, so get() must pass prop names
        // only. The flag is worked out now so that the lambda need not hold on to the name.
        const bool open = name == "chest_open";
        s.build = [open](engine::GameObject* p) {
            engine::GameObject* chest = models::buildChest(p);
            models::setChestOpen(chest, open);
            return chest;
        };
        s.yaw = 30.0f;
        s.pitch = 24.0f;
    }
    const std::vector<engine::Picture> r = models::renderModels({s});
    return engine::Texture::fromPicture(models::composeIcon(r.empty() ? engine::Picture() : r[0], glow));
}

} // namespace

// The list that has() checks against: a name left out here gets nullptr from get(), even if a
// maker for it exists.
const std::vector<std::string>& names() {
    static const std::vector<std::string> n = [] {
        std::vector<std::string> v;
        for (int i = 0; i < models::kSoldierTypeCount; ++i)
            v.push_back(cardName(i));
        for (const char* s : {"sheilder", "archer", "caster", "rider", "skull", "skull_glow", "chest",
                              "chest_open", "potion"})
            v.emplace_back(s);
        return v;
    }();
    return n;
}

bool has(std::string_view name) {
    for (const std::string& n : names())
        if (n == name) return true;
    return false;
}

std::shared_ptr<engine::Texture> get(std::string_view name) {
    if (auto it = cache().find(name); it != cache().end()) return it->second;
    if (!has(name)) return nullptr;
    std::shared_ptr<engine::Texture> t;
    // Asking for one card makes them all, so after "card/1" a request for "card/5" is answered
    // from the cache.
    if (name.substr(0, 5) == "card/") {
        makeCards();
        auto it = cache().find(name);
        return it != cache().end() ? it->second : nullptr;
    }
    // The name has passed has() and is no card, so the last branch is left with "sheilder",
    // "archer", "caster" and "rider".
    if (name == "skull")
        t = engine::Texture::fromPicture(models::skullPicture());
    else if (name == "skull_glow")
        t = engine::Texture::fromPicture(models::skullGlowPicture());
    else if (name == "chest" || name == "chest_open" || name == "potion")
        t = makeProp(name);
    else
        t = engine::Texture::fromPicture(models::badgePicture(name));
    cache()[std::string(name)] = t;
    return t;
}

// Drops only the cache's own references: a texture still held elsewhere lives on, and the next
// get() of its name makes a new one.
void clear() {
    cache().clear();
}

} // namespace content::textures
