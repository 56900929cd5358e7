/*
 * Computes the numbers that levels and matchups give, converts int lists to and from text, and
 * drives small interface effects. One curve, powerPrice, feeds the energy levels, the soldier
 * records and the upgrade price, so a change to it moves all three. A soldier record is first
 * looked up in the table and then raised by levelRecord, which itself needs no table. Both
 * position helpers end in screenToParentLocal, while the two animation helpers only start tweens
 * and return.
 */
#include "game/data/LogiTool.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/time/Tween.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UIRect.h"
#include "game/data/gameDataManager.h"
#include "game/data/soliderDataManager.h"
#include "game/tutorial/guideManager.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace {

int clampToInt(long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// The order carries the matchup rule, since HurtCount compares neighbouring indices. A name that
// is not in the ring gives -1 in ringIndex.
const char* const kRing[] = {"sheilder", "archer", "caster", "rider"};
constexpr int kRingSize = 4;

int ringIndex(const std::string& occ) {
    for (int i = 0; i < kRingSize; ++i)
        if (occ == kRing[i]) return i;
    return -1;
}

} // namespace

int LogiTool::powerPrice(int lv) {
    if (lv <= 0) return 0; // 2^(lv - 1) < 1 truncates to 0
    // 2^(lv - 1) * 100 fits an int up to lv 25; beyond, the price saturates.
    if (lv > 25) return INT_MAX;
    // Level 25 gives 16777216 * 100 = 1677721600, which fits, while level 26 would give
    // 3355443200. The two checks above also keep the shift count between 0 and 24.
    return clampToInt((1LL << (lv - 1)) * 100);
}

LogiTool::ExpLevel LogiTool::getLevelExp(int lv) {
    ExpLevel e;
    // The arithmetic runs in long long so that an extreme lv cannot overflow before the clamp.
    // Level 3 gives 5 * 2 + 50 = 60.
    e.exp = clampToInt(5LL * (static_cast<long long>(lv) - 1) + 50);
    e.recover_s = lv < 0 ? 0.001f : 2.0f + 0.5f * static_cast<float>(lv - 1);
    const float steps = 50.0f / e.recover_s;
    // The fraction is cut off: level 3 refills 3 points per second, and 50 / 3 = 16.67 becomes 16
    // steps.
    e.recover = steps >= static_cast<float>(INT_MAX) ? INT_MAX : static_cast<int>(steps);
    e.price = powerPrice(lv);
    return e;
}

soliderAttribute LogiTool::getNewSoliderAttribute(int id, int lv) {
    soliderDataManager* manager = soliderDataManager::Instance.get();
    if (!manager) throw std::logic_error("getNewSoliderAttribute: the soldier table is not loaded");
    const auto& base = manager->initData;
    if (id < 0 || static_cast<std::size_t>(id) >= base.size())
        throw std::out_of_range("getNewSoliderAttribute: no soldier type with index " + std::to_string(id));
    return levelRecord(base[static_cast<std::size_t>(id)], lv);
}

soliderAttribute LogiTool::levelRecord(const soliderAttribute& base, int lv) {
    // Working on a copy keeps the base record unchanged, so levels do not add up across calls. A
    // base ATK of 3 at level 4 becomes 3 + 3 = 6, and level 1 changes neither ATK nor DEF.
    soliderAttribute a = DeepCopy(base);
    a.LV = static_cast<float>(lv);
    a.ATK += static_cast<float>(lv - 1);
    a.DEF += static_cast<float>(lv - 1);
    a.CE = static_cast<float>(powerPrice(lv));
    return a;
}

int LogiTool::getSoliderUpPrice(int lv) {
    return powerPrice(lv);
}

float LogiTool::HurtCount(float num, const std::string& myOcc, const std::string& otherOcc) {
    const int mine = ringIndex(myOcc);
    const int other = ringIndex(otherOcc);
    // An occupation outside the ring leaves the hit as it is, and so do equal or opposite
    // occupations. The modulo closes the ring: for a rider (3) hit by a sheilder (0), (3 + 1) % 4
    // = 0, so a hit of 5 becomes 4.
    if (mine >= 0 && other >= 0) {
        if ((mine + 1) % kRingSize == other)
            num -= 1; // the defender stands just before the attacker: it resists
        else if ((other + 1) % kRingSize == mine)
            num += 1; // just after: it is weak against the attacker
    }
    return std::max(num, 0.0f);
}

std::string LogiTool::ArryToString(const std::vector<int>& arr) {
    std::string out;
    for (std::size_t i = 0; i < arr.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(arr[i]);
    }
    return out;
}

std::vector<int> LogiTool::StringToArry(const std::string& str) {
    std::vector<int> out;
    std::size_t begin = 0;
    while (true) {
        const std::size_t comma = str.find(',', begin);
        const std::size_t end = comma == std::string::npos ? str.size() : comma;
        const char* first = str.data() + begin;
        const char* last = str.data() + end;
        int value = 0;
        const auto res = std::from_chars(first, last, value);
        // from_chars skips no spaces and stops at the first character it cannot use, so "12a" is
        // caught by res.ptr and a number too large for int by res.ec. A text ending in a comma
        // leaves an empty last piece and throws too.
        if (first == last || res.ec != std::errc() || res.ptr != last)
            throw std::invalid_argument("StringToArry: \"" + std::string(first, last) +
                                        "\" is not an integer");
        out.push_back(value);
        if (comma == std::string::npos) break;
        begin = comma + 1;
    }
    return out;
}

std::string LogiTool::YuYan(const std::string& EN, const std::string& ZN) {
    return gameDataManager::isEnglish ? EN : ZN;
}

namespace {

// A screen point in the local coordinates of element's parent; (0, 0) when
// there is no parent under a canvas.
glm::vec2 screenToParentLocal(const engine::GameObject* element, const glm::vec2& screen) {
    if (!element || !element->parent()) return glm::vec2(0.0f);
    return engine::ui::screenToLocalPoint(*element->parent(), screen).value_or(glm::vec2(0.0f));
}

// The drawing tutorial step, during which the ground takes the pointer under the overlay.
constexpr int kDrawingStep = 2;

} // namespace

glm::vec2 LogiTool::UImousePos(engine::GameObject* thisTrans, engine::Camera* /*UICamera*/) {
    return screenToParentLocal(thisTrans, engine::Input::mousePosition());
}

glm::vec2 LogiTool::modelToUIPos(const glm::vec3& modelPos, engine::GameObject* thisTrans,
                                 engine::Camera* /*UICamera*/) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return glm::vec2(0.0f);
    const glm::vec3 screen = camera->worldToScreenPoint(modelPos);
    return screenToParentLocal(thisTrans, {screen.x, screen.y});
}

void LogiTool::BtnScaleRun(engine::GameObject* btn, float t) {
    if (!btn) return;
    engine::tween::killTweensOf(btn);
    // Reset only after the old tweens are gone, since one still running would overwrite the scale.
    // Each loop also ends at 1, so the repeats join without a jump.
    btn->transform().setLocalScale(glm::vec3(1.0f));
    // The sequence belongs to the button, so the next call stops it with the rest.
    engine::Sequence pulse = engine::tween::sequence(btn);
    pulse.append(engine::tween::scale(btn, 1.2f, t).ease(engine::Ease::OutSine))
        .append(engine::tween::scale(btn, 1.0f, t).ease(engine::Ease::InSine));
    pulse.loops(-1);
}

void LogiTool::allChilrenDoScale(engine::GameObject* panel, float t) {
    if (!panel) return;
    for (std::size_t i = 1; i < panel->childCount(); ++i) {
        engine::GameObject* child = panel->child(i);
        // Read before the scale is set to 0, or the child would have no size to return to.
        const float s = child->transform().localScale().x;
        child->transform().setLocalScale(glm::vec3(0.0f));
        const engine::Ref<engine::GameObject> ref(child);
        // While only the depth scale grows the child stays flat, hence invisible:
        // this first tween is the child's place in the stagger.
        engine::tween::scaleZ(child, 1.0f, t * static_cast<float>(i)).onComplete([ref, s, t] {
            // The child may be destroyed while it waits, so each callback asks the reference
            // again. With t = 0.1, child 3 waits 0.3 s, grows for 0.6 s and settles in 0.2 s,
            // ending after 1.1 s.
            engine::GameObject* c = ref.get();
            if (!c) return;
            engine::tween::scale(c, s + 0.2f, t * 6.0f).ease(engine::Ease::OutQuint).onComplete([ref, s, t] {
                if (engine::GameObject* again = ref.get())
                    engine::tween::scale(again, s, t * 2.0f).ease(engine::Ease::InQuint);
            });
        });
    }
}

bool LogiTool::IsTouchedUI() {
    if (guideManager::currentTapNum() == kDrawingStep) return false;
    if (engine::Input::isMobile()) {
        const int finger = engine::Input::firstFingerId();
        return finger >= 0 && engine::ui::UIEventSystem::isPointerOverUI(finger);
    }
    return engine::ui::UIEventSystem::isPointerOverUI();
}
