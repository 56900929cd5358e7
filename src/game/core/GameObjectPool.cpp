/*
 * Lends out clones of object templates and takes them back for reuse. The static calls forward to
 * the current component. A template leads to its ClonePool through templateMap, and handing out a
 * clone also records that pool in instanceMap, so a release needs only the clone itself. The
 * pool's own record of used items and instanceMap must therefore change together. Changes raise
 * hasRefreshedLog, which update turns into at most one report per frame.
 */
#include "game/core/GameObjectPool.h"

#include "engine/log/Log.h"

#include <string>
#include <string_view>

namespace {

constexpr std::string_view kInitLine = "初始化对象池";
// {0} the template's name, {1} clones in use, {2} clones in the pool.
constexpr std::string_view kReportLine = "“游戏对象池”  预制体名称：{0}  {1}个在被使用，共有{2}个";

// Fills the numbered places {0}, {1}, {2} of a report text.
std::string fill(std::string_view text, const std::string (&args)[3]) {
    // Replaced text goes to a separate string and is not scanned again, so a template name that
    // contains "{1}" is printed as it stands.
    std::string out;
    out.reserve(text.size() + args[0].size() + 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}' && text[i + 1] >= '0' &&
            text[i + 1] <= '2') {
            out += args[text[i + 1] - '0'];
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

engine::Ref<GameObjectPool> GameObjectPool::currentInstance;

GameObjectPool* GameObjectPool::Instance() noexcept {
    return currentInstance.get();
}

void GameObjectPool::initPool() {
    if (GameObjectPool* pool = Instance()) pool->Init();
}

void GameObjectPool::WarmPool(const engine::Template* prefab, int size, bool isActive) {
    if (GameObjectPool* pool = Instance()) pool->WarmPoolNonStatic(prefab, size, isActive);
}

engine::GameObject* GameObjectPool::CreateObject(const engine::Template* prefab) {
    // glm's quaternion constructor takes w first, so this is the identity rotation.
    return CreateObject(prefab, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

engine::GameObject* GameObjectPool::CreateObject(const engine::Template* prefab, const glm::vec3& position,
                                                 const glm::quat& rotation) {
    GameObjectPool* pool = Instance();
    return pool ? pool->CreateObjectNonStatic(prefab, position, rotation) : nullptr;
}

void GameObjectPool::ReleaseObject(engine::GameObject* clone) {
    if (GameObjectPool* pool = Instance())
        pool->ReleaseObjectNonStatic(clone);
    else if (clone)
        clone->setActive(false); // deactivated all the same, as for an object the pool never made
}

void GameObjectPool::awake() {
    currentInstance = this;
    Init();
}

// templateMap and templateOrder must be emptied together, because ShowLog looks up each ordered
// template with at(), which throws when the pool is absent. Clones still out are merely
// deactivated when released later.
void GameObjectPool::Init() {
    engine::log::write(kInitLine);
    templateMap = {};
    templateOrder = {};
    instanceMap = {};
}

// The factory is kept for later growth too, so isActive and the current root also apply to clones
// made after warming. A size of 0 or less gives an empty pool that grows on the first request.
void GameObjectPool::WarmPoolNonStatic(const engine::Template* prefab, int size, bool isActive) {
    if (!prefab) return;
    auto factory = [this, prefab, isActive]() -> engine::Ref<engine::GameObject> {
        engine::GameObject* clone = prefab->instantiate(root.get());
        if (clone) clone->setActive(isActive);
        return clone;
    };
    auto pool = std::make_shared<ClonePool>(std::move(factory), size);
    auto [it, inserted] = templateMap.insert_or_assign(prefab, std::move(pool));
    // Warming a template again replaces its pool but adds no second report line. Clones still out
    // keep the old pool alive through instanceMap and return to it.
    if (inserted) templateOrder.push_back(prefab);
    hasRefreshedLog = true;
}

engine::GameObject* GameObjectPool::CreateObjectNonStatic(const engine::Template* prefab,
                                                          const glm::vec3& position,
                                                          const glm::quat& rotation) {
    if (!prefab) return nullptr;
    if (!templateMap.contains(prefab)) WarmPoolNonStatic(prefab, 1, true);
    const std::shared_ptr<ClonePool> pool = templateMap.at(prefab);
    // Must run before GetItem, which would otherwise grow the pool. With 10 of 10 in use and 2
    // destroyed, 8 remain in use, and GetItem finds a freed slot that ReplaceItem refills, so the
    // count stays 10.
    if (pool->CountUsedItems() >= pool->Count()) reclaimDestroyed(*pool);

    engine::Ref<engine::GameObject> clone = pool->GetItem();
    // A free clone can have been destroyed behind the pool's back (with a parent
    // it was moved under, or by its scene): hand out a fresh one in its place.
    if (!clone) clone = pool->ReplaceItem(clone);
    engine::GameObject* object = clone.get();
    if (!object) { // the template built nothing
        // Frees the slot again, so a failed build is not counted as in use.
        pool->ReleaseItem(clone);
        return nullptr;
    }

    // Placed before activation, so an inactive clone does not become active at its previous
    // position.
    object->transform().setPosition(position);
    object->transform().setRotation(rotation);
    object->setActive(true);
    instanceMap.insert_or_assign(clone, pool);
    hasRefreshedLog = true;
    return object;
}

void GameObjectPool::reclaimDestroyed(ClonePool& pool) {
    // The pool's handed-out clones are those of instanceMap that name it: look
    // at those alone, not at the clones of every template.
    for (const engine::Ref<engine::GameObject>& gone :
         pool.ReleaseWhere([](const engine::Ref<engine::GameObject>& clone) { return !clone; }))
        instanceMap.erase(gone);
}

void GameObjectPool::ReleaseObjectNonStatic(engine::GameObject* clone) {
    if (!clone) return;
    // Comes before the lookup so that objects from elsewhere are deactivated too; a second release
    // of the same clone also stops after this step.
    clone->setActive(false);
    auto it = instanceMap.find(engine::Ref<engine::GameObject>(clone));
    if (it == instanceMap.end()) return;
    // it->first refers into the map, so the pool must take the item back before the entry is
    // erased.
    it->second->ReleaseItem(it->first);
    instanceMap.erase(it);
    hasRefreshedLog = true;
}

void GameObjectPool::update() {
    // While reporting is off the flag stays raised, so switching it on later still reports the
    // earlier changes.
    if (shouldShowLog && hasRefreshedLog) {
        ShowLog();
        hasRefreshedLog = false;
    }
}

// Clones destroyed while handed out still count as in use here until reclaimDestroyed takes them
// back.
void GameObjectPool::ShowLog() {
    for (const engine::Template* prefab : templateOrder) {
        const ClonePool& pool = *templateMap.at(prefab);
        const std::string args[3] = {prefab->name(), std::to_string(pool.CountUsedItems()),
                                     std::to_string(pool.Count())};
        engine::log::write(fill(kReportLine, args));
    }
}
