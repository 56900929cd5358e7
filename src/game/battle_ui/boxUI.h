// The chest screen: after a won battle, nine closed chests in a three-by-three
// grid. The first chest tapped opens for free, every further one after a
// rewarded video. Each opened chest shows the coins it gave and pays them at
// once; closing the screen opens the win screen.
//
// Prizes: each showing draws from 50, 50, 50, 50, 50, 100, 100, 200 in that
// order; the draw never takes the last amount while two or more are left, so
// the first seven chests give the 50s and 100s in random order, the eighth the
// 200 and the ninth 500 (1150 coins for all nine).
//
// Content contract: `boxPre` makes a chest with the children "box" (button,
// showing), "video" (button, hidden) and "coinF" (its children, all hidden,
// are named by coin amounts "50", "100", "200", "500"). The screen object has
// a fade group (hidden: alpha 0, not catching input).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
class Template;
} // namespace engine

class boxUI : public engine::Component {
public:
    const engine::Template* boxPre = nullptr; // the chest template
    engine::Ref<engine::GameObject> ground;   // parent of the chests, in creation order
    std::vector<std::int32_t> coinList;       // amounts still to be drawn in this showing

    static constexpr std::int32_t kEmptyListPrize = 500;

    void awake() override;

    void showBoxUI();
    void arryBox();
    void openBox(int index);
    void freshBox();
    void closeUI();

    // The amounts every showing starts from, in order.
    [[nodiscard]] static std::vector<std::int32_t> prizePool();
    // Whether chest index has been opened in this showing.
    [[nodiscard]] bool isOpened(int index) const;

private:
    [[nodiscard]] engine::GameObject* chest(int index) const;

    std::vector<bool> opened_;
};
