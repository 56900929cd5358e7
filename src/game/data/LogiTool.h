// The game's formulas, as static functions without state: the energy curve and
// upgrade price of a level, a soldier record at a given level, the price of a
// card level-up, the occupation matchup of every hit, and three small helpers
// (comma lists of ints, picking the text of the current language, copies of
// records).
//
// Besides them, five interface helpers that several screens share: the pointer
// and a world point mapped into an element's parent, a pulsing button, the
// staggered pop-in of a panel's children, and the "pointer over the interface"
// test.
#pragma once

#include "game/data/soliderAttribute.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace engine {
class Camera;
class GameObject;
} // namespace engine

class LogiTool {
public:
    LogiTool() = delete;

    // The energy values of one level.
    struct ExpLevel {
        int exp = 0;         // energy capacity
        int recover = 0;     // fixed steps (50 per second) per energy point
        float recover_s = 0; // energy points per second, as shown to the player
        int price = 0;       // coins to upgrade from this level to the next
    };

    // exp = 5 (lv - 1) + 50; recover_s = 2 + 0.5 (lv - 1) (0.001 for a negative
    // lv); recover = int(50 / recover_s); price = int(2^(lv - 1)) * 100.
    [[nodiscard]] static ExpLevel getLevelExp(int lv);

    // Type index id (0..8) of the shipped base table at level lv: ATK and DEF
    // each rise by lv - 1, LV = lv, CE = int(2^(lv - 1)) * 100; everything else,
    // ISGet included, is the base record's. Needs soliderDataManager::Instance;
    // an index outside the base table throws std::out_of_range.
    [[nodiscard]] static soliderAttribute getNewSoliderAttribute(int id, int lv);

    // The same for a given base record (the merge of an old save uses it while the
    // table is being loaded).
    [[nodiscard]] static soliderAttribute levelRecord(const soliderAttribute& base, int lv);

    // Coins to raise a card from level lv to lv + 1: int(2^(lv - 1)) * 100.
    [[nodiscard]] static int getSoliderUpPrice(int lv);

    // Damage a unit of occupation myOcc takes from a hit of strength num dealt by
    // occupation otherOcc. The ring sheilder -> archer -> caster -> rider ->
    // sheilder: one point less when myOcc stands just before otherOcc, one more
    // when just after; never below 0.
    [[nodiscard]] static float HurtCount(float num, const std::string& myOcc, const std::string& otherOcc);

    // "2,1,0,0,0" -> {2, 1, 0, 0, 0}. Throws std::invalid_argument when a piece is
    // empty or not a decimal int (so "" and "1,,2" throw).
    [[nodiscard]] static std::vector<int> StringToArry(const std::string& str);
    // The inverse: the ints in decimal joined by "," (how int lists are stored).
    [[nodiscard]] static std::string ArryToString(const std::vector<int>& arr);

    // EN when the player reads English (gameDataManager::isEnglish), else ZN.
    [[nodiscard]] static std::string YuYan(const std::string& EN, const std::string& ZN);

    // A new object equal to obj that shares nothing mutable with it. The game's
    // records are plain values (numbers, texts), so a copy is already deep.
    template <class T> [[nodiscard]] static T DeepCopy(const T& obj) { return T(obj); }

    // int(2^(lv - 1)) * 100, the shared curve of prices and combat power: 0 for
    // lv <= 0, and capped at the largest int for levels far beyond the game's.
    [[nodiscard]] static int powerPrice(int lv);

    // Interface helpers. The interface is drawn by its canvas over the whole
    // screen, so the canvas maps screen points into elements; UICamera (the
    // camera the callers name as drawing the interface) may be null and does
    // not change the result.

    // The pointer's screen position in the local coordinates of thisTrans's
    // parent: give it to thisTrans as its local position (ui::setLocalPosition)
    // to put it under the pointer. (0, 0) when thisTrans has no parent under a
    // canvas.
    [[nodiscard]] static glm::vec2 UImousePos(engine::GameObject* thisTrans, engine::Camera* UICamera);
    // modelPos projected by the main camera onto the screen, then mapped as in
    // UImousePos: pins an element over something in the world. (0, 0) without
    // a main camera.
    [[nodiscard]] static glm::vec2 modelToUIPos(const glm::vec3& modelPos, engine::GameObject* thisTrans,
                                                engine::Camera* UICamera);
    // Stops every tween of btn (an earlier pulse among them) and sets its scale
    // to 1, then pulses it for ever: to 1.2 over t seconds (out-sine) and back
    // to 1 over t seconds (in-sine).
    static void BtnScaleRun(engine::GameObject* btn, float t);
    // Pops in the children of panel after the first one, child i (from 1)
    // starting t x i seconds from now: from scale 0 it overshoots to its
    // horizontal scale s plus 0.2 over 6 t (out-quint), then settles at s over
    // 2 t (in-quint). Child 0 is left alone.
    static void allChilrenDoScale(engine::GameObject* panel, float t);
    // Whether the pointer is over an interface element: the first touch on a
    // phone (false without a touch), the mouse elsewhere. Always false while
    // the tutorial is at step 2, where the player draws under its overlay.
    [[nodiscard]] static bool IsTouchedUI();
};
