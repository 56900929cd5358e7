// The stage-type carousel of the stage page. Its children are the type pages
// in type order, standing at -520, 0 and +520: the chosen type (`nowNum`) in
// the middle at full size, the next type to the right and the previous one to
// the left, both at 0.9. A release to the right of the press brings the
// previous type to the middle, any other release the next one; the page that
// would leave at the edge slides half a step out, jumps to the other edge and
// slides in, so the three pages always end up in place. Releases are ignored
// until that wrap has finished.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class checkUI;

class checkTouch final : public engine::Component {
public:
    static constexpr float kSpacing = 520.0f;
    static constexpr float kStep = 0.4f;
    static constexpr float kSideScale = 0.9f;

    int nowNum = 0;
    int pageLong = 0;
    float downPosX = 0.0f;
    float upPosX = 0.0f;
    bool canClick = true;

    void start() override;

    // Press and release on the carousel area, at this horizontal screen position.
    void touchDown(float posX);
    void touchUp(float posX);
    // dis +1: pages move right (previous type to the middle); -1: left (next
    // type to the middle); 0: only the scales are set.
    void changePage(int dis);

private:
    [[nodiscard]] checkUI* stagePage() const;
};
