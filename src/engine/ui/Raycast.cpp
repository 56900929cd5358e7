#include "engine/ui/Raycast.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/UIRect.h"

#include <optional>
#include <ranges>

namespace engine::ui {
namespace {

// An element's rectangle, worked out the first time something asks for it:
// the pointer test passes many elements (plain grouping objects, labels that
// catch nothing) whose own rectangle it never needs. The value is exactly
// what childRect gives, only later.
class LazyRect {
public:
    explicit LazyRect(const UIRect& known) : rect_(known) {}
    LazyRect(const LazyRect& parent, const GameObject& object) : parent_(&parent), object_(&object) {}

    const UIRect& get() const {
        if (!rect_) rect_ = childRect(parent_->get(), *object_);
        return *rect_;
    }

private:
    const LazyRect* parent_ = nullptr;
    const GameObject* object_ = nullptr;
    mutable std::optional<UIRect> rect_;
};

// What an object's components say about the pointer, read in one pass.
struct Marks {
    bool candidate = false; // an enabled graphic that is a raycast target
    bool mask = false;      // an active enabled mask
    bool ownBlocks = true;  // no group on the object lets the pointer through
    bool ignoresUp = false; // a group on it ignores the groups above
};

Marks marksOf(const GameObject& o) {
    Marks m;
    for (const auto& owned : o.components()) {
        const Component* c = owned.get();
        if (c->kinds() == 0) continue; // most components are none of the three
        if (const auto* g = as<Graphic>(c)) m.candidate = m.candidate || (g->raycastTarget() && g->enabled());
        if (const auto* k = as<Mask>(c); k && k->enabled()) m.mask = m.mask || k->isActiveAndEnabled();
        if (const auto* g = as<CanvasGroup>(c); g && g->enabled() && g->isActiveAndEnabled()) {
            m.ownBlocks = m.ownBlocks && g->blocksRaycasts();
            m.ignoresUp = m.ignoresUp || g->ignoreParentGroups();
        }
    }
    return m;
}

// Whether a component of the object may catch the pointer: the test of
// Marks::candidate alone.
bool ownCandidate(const GameObject& o) {
    for (const auto& c : o.components())
        if (const auto* g = as<Graphic>(c.get()); g && g->raycastTarget() && g->enabled()) return true;
    return false;
}

// Whether anything at or below the object may catch the pointer: a candidate
// on the object itself or on a live descendant reached through active
// children. Kept in the object's subtree note and worked out again only after
// a change below it. Most of a battle's interface is decoration that catches
// nothing, and the walk passes it by whole without reading its components.
bool mayCatch(const GameObject& o) {
    using Note = GameObject::SubtreeNote;
    if (o.subtreeNote() != Note::Stale) return o.subtreeNote() == Note::Yes;
    // The first target found settles it (the layer of unit bars has hundreds
    // of children). A No is written only once every child has a note, the
    // inactive ones too: a later change below must reach it to undo it.
    bool any = ownCandidate(o);
    for (std::size_t i = 0; !any && i < o.childCount(); ++i) {
        const GameObject* child = o.child(i);
        if (child && child->isAlive()) any = mayCatch(*child) && child->activeSelf();
    }
    o.setSubtreeNote(any ? Note::Yes : Note::No);
    return any;
}

// The first graphic of the object that catches the pointer, or nullptr.
Graphic* targetOf(const GameObject& o) {
    for (const auto& c : o.components())
        if (auto* g = as<Graphic>(c.get()); g && g->raycastTarget() && g->isActiveAndEnabled()) return g;
    return nullptr;
}

// Visits the elements of one canvas under a screen point front-most first:
// later siblings before earlier ones, children before their parent, which is
// the drawing order backwards. onHit(object, graphic) returns true to stop.
template <class OnHit> class FrontToBack {
public:
    FrontToBack(const glm::vec2& screen, OnHit& onHit) : screen_(screen), onHit_(onHit) {}

    // False when onHit asked to stop.
    bool canvas(Canvas& canvas) {
        GameObject& root = canvas.gameObject();
        if (!root.activeInHierarchy()) return true;
        return element(root, LazyRect(canvas.rect()), true);
    }

private:
    bool element(GameObject& o, const LazyRect& rect, bool blocks) {
        if (!mayCatch(o)) return true;
        const Marks m = marksOf(o);
        blocks = m.ignoresUp ? m.ownBlocks : blocks && m.ownBlocks;
        // A mask the point is outside of hides everything below it from the
        // pointer, and the object itself is not under the point either.
        if (m.mask && !rect.get().containsScreen(screen_)) return true;
        // Below a group that lets the pointer through nothing can be hit,
        // unless a group down there ignores its parents.
        if (blocks || CanvasGroup::anyIgnoresParents())
            for (std::size_t i = o.childCount(); i-- > 0;) {
                GameObject* child = o.child(i);
                if (!child || !child->isAlive() || !child->activeSelf()) continue;
                // Known to hold nothing that catches the pointer: passed by
                // before anything is set up for it.
                if (child->subtreeNote() == GameObject::SubtreeNote::No) continue;
                if (!element(*child, LazyRect(rect, *child), blocks)) return false;
            }
        if (!blocks || !m.candidate || !rect.get().containsScreen(screen_)) return true;
        Graphic* g = targetOf(o);
        return !g || !onHit_(o, *g);
    }

    glm::vec2 screen_;
    OnHit& onHit_;
};

// Runs onHit on every element under the point, front-most first, until it
// returns true.
template <class OnHit> void forEachHit(const glm::vec2& screen, OnHit&& onHit) {
    // One list for every test (the battle asks each frame); no hit handler
    // starts another test, so it is never filled while it is read.
    static std::vector<Canvas*> canvases;
    Canvas::roots(canvases);
    for (Canvas* canvas : canvases | std::views::reverse) {
        auto hit = [&](GameObject& o, Graphic& g) { return onHit(RaycastHit{&o, &g, canvas}); };
        FrontToBack<decltype(hit)> walk(screen, hit);
        if (!walk.canvas(*canvas)) return;
    }
}

} // namespace

std::vector<RaycastHit> raycastHits(const glm::vec2& screen) {
    std::vector<RaycastHit> hits;
    forEachHit(screen, [&](const RaycastHit& h) {
        hits.push_back(h);
        return false;
    });
    return hits;
}

std::vector<GameObject*> raycastAll(const glm::vec2& screen) {
    std::vector<GameObject*> out;
    for (const RaycastHit& h : raycastHits(screen))
        out.push_back(h.object);
    return out;
}

GameObject* raycastFront(const glm::vec2& screen) {
    GameObject* front = nullptr;
    forEachHit(screen, [&](const RaycastHit& h) {
        front = h.object;
        return true;
    });
    return front;
}

} // namespace engine::ui
