// One trigger's stays of a step as handed to Component::onTriggerStays, read
// front to back. The world does not copy them out: the list walks stretches
// of its pairs and looks each other collider up as it is read, so a handler
// that stops early never pays for the rest. A list may leave out the others
// of one tag (see Component::staysUnheardTag): those are passed over by the
// pair alone, without their collider being looked up.
#pragma once

#include "engine/core/Component.h"
#include "engine/physics/PairRun.h"

#include <cstdint>

namespace engine::physics {

// Pairs [begin, end) of a step's pairs.
struct PairStretch {
    std::uint32_t begin, end;
};

class StayList {
public:
    // The stays of the pairs in stretches [first, last), each other read
    // from others (indexed by the pair's proxy), leaving out the others whose
    // tag is `unheard`. Only tags a pair keeps exactly (0 to 6) can be left
    // out: any other value leaves none out. The arrays must outlive the list.
    StayList(const PairStretch* first, const PairStretch* last, const RunPair* pairs,
             const StayOther* others, std::uint32_t unheard = Component::kHearsAllTags) noexcept
        : stretch_(first), lastStretch_(last), pairs_(pairs), others_(others),
          unheard_(unheard < RunPair::kTagMask ? unheard : kNoTag) {
        if (stretch_ == lastStretch_) return;
        at_ = stretch_->begin;
        end_ = stretch_->end;
        settle();
    }

    [[nodiscard]] bool empty() const noexcept { return at_ == end_; }
    // The first stay left, and dropping it; neither on an empty list.
    [[nodiscard]] const StayOther& front() const noexcept { return others_[pairs_[at_].second()]; }
    void popFront() noexcept {
        ++at_;
        settle();
    }

private:
    // A tag no pair holds: nothing is left out.
    static constexpr std::uint32_t kNoTag = RunPair::kTagMask + 1;

    // Moves on to the first stay that is heard, across stretches.
    void settle() noexcept {
        for (;;) {
            while (at_ != end_ && pairs_[at_].tag() == unheard_)
                ++at_;
            if (at_ != end_ || ++stretch_ == lastStretch_) return;
            at_ = stretch_->begin;
            end_ = stretch_->end;
        }
    }

    const PairStretch* stretch_;
    const PairStretch* lastStretch_;
    const RunPair* pairs_;
    const StayOther* others_;
    std::uint32_t unheard_;
    std::uint32_t at_ = 0, end_ = 0;
};

} // namespace engine::physics
