// Sequences: items in order, joined and inserted items, intervals, callbacks at
// their times, endless and yoyo loops, nesting, delays inside and outside,
// items whose targets die, and the rules for building them.
#include "engine/time/tween_fixture.h"

#include "support/LogCapture.h"

#include <string>
#include <vector>

namespace {

using engine::Ease;
using engine::GameObject;
using engine::LoopType;
using engine::Sequence;
using engine::Tween;
using namespace tweentest;
namespace tween = engine::tween;

// Builds sequences on test objects and samples them at chosen frames, where positions, scales and
// callback times can be worked out from the items' lengths at 0.02 s a frame. A sequence is put
// together before the first frames() call, since it refuses changes once it has started. After
// that it drives its items itself, and their own handles no longer control them. Tests that care
// about when callbacks run pass note() as the callback and compare the journal it fills; the
// others count calls in local variables.
class TweenSequence : public TweenTest {
protected:
    // Notes name with the frame it happened in.
    std::function<void()> note(const std::string& name) {
        // The name is copied into the callback, but the frame number is read when the callback
        // runs, so an entry such as "start@5" tells when it happened and not when it was set up.
        return [this, name] { journal.push_back(name + "@" + std::to_string(engine::Time::frameCount())); };
    }
    // Entries stay in calling order, so comparing the whole list also checks the order of
    // callbacks that fall on one frame.
    std::vector<std::string> journal;
};

TEST_F(TweenSequence, AppendedTweensPlayInOrderEachFromWhereTheOneBeforeEnded) {
    GameObject* o = make();
    int done = 0;
    Sequence s = tween::sequence(o);
    // The second move has no start value of its own: it takes x = 1, where the first one ended. It
    // covers 2 units in 20 frames, so frame 15 shows 1 - 2 × 5/20 = 0.5.
    s.append(tween::moveLocalX(o, 1.0f, 0.2f).ease(Ease::Linear))
        .append(tween::moveLocalX(o, -1.0f, 0.4f).ease(Ease::Linear))
        .onComplete([&] { ++done; });
    EXPECT_NEAR(s.duration(), 0.6f, 1e-6f);
    struct Sample {
        int frame;
        float x;
    } samples[] = {{5, 0.5f}, {10, 1.0f}, {15, 0.5f}, {20, 0.0f}, {29, -0.9f}};
    int now = 0;
    for (const Sample& sample : samples) {
        // Sample frames count from the start of the sequence, while frames() takes a step count,
        // so only the difference to the last sample is played. The samples must therefore be in
        // rising order.
        frames(sample.frame - now);
        now = sample.frame;
        EXPECT_NEAR(x(o), sample.x, 1e-4f) << "frame " << sample.frame;
    }
    EXPECT_EQ(done, 0);
    frames(1);
    EXPECT_EQ(x(o), -1.0f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(s.isActive());
    frames(20);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenSequence, JoinedAndInsertedItemsStartAtTheirTimes) {
    GameObject* o = make();
    Sequence s = tween::sequence(o);
    // Resulting times: x move 0 to 0.2, joined scale 0 to 0.4, inserted y move 0.1 to 0.3, z move
    // 0.4 to 0.6. The last append waits for the scale, although the tween appended before it ends
    // at 0.2. On frame 10 the scale is therefore halfway and y has just reached 0.5.
    s.append(tween::moveLocalX(o, 1.0f, 0.2f).ease(Ease::Linear))
        .join(tween::scaleX(o, 2.0f, 0.4f).ease(Ease::Linear))
        .insert(0.1f, tween::moveLocalY(o, 1.0f, 0.2f).ease(Ease::Linear))
        .append(tween::moveLocalZ(o, 1.0f, 0.2f).ease(Ease::Linear));
    EXPECT_NEAR(s.duration(), 0.6f, 1e-6f) << "append goes after the longest item";
    struct Sample {
        int frame;
        glm::vec3 position;
        float scaleX;
    } samples[] = {
        {5, {0.5f, 0, 0}, 1.25f}, {10, {1, 0.5f, 0}, 1.5f}, {20, {1, 1, 0}, 2.0f},
        {25, {1, 1, 0.5f}, 2.0f}, {30, {1, 1, 1}, 2.0f},
    };
    int now = 0;
    for (const auto& sample : samples) {
        frames(sample.frame - now);
        now = sample.frame;
        SCOPED_TRACE(testing::Message() << "frame " << sample.frame);
        EXPECT_TRUE(near(o->transform().localPosition(), sample.position));
        EXPECT_NEAR(o->transform().localScale().x, sample.scaleX, 1e-4f);
    }
    EXPECT_FALSE(s.isActive());
}

TEST_F(TweenSequence, CallbacksAndIntervalsHappenAtTheirTimes) {
    GameObject* o = make();
    Sequence s = tween::sequence(o);
    s.appendCallback(note("start"))                                             // 0
        .append(tween::moveLocalX(o, 1.0f, 0.1f).onComplete(note("move done"))) // 0 to 0.1
        .appendCallback(note("after move"))                                     // 0.1
        .appendInterval(0.2f)                                                   // 0.1 to 0.3
        .appendCallback(note("after pause"))                                    // 0.3
        .insertCallback(0.05f, note("inserted"))                                // 0.05
        .onComplete(note("complete"));
    // The shift also covers items placed by absolute time: the inserted callback moves from 0.05
    // to 0.15 s. That is 7.5 frames, so it runs on frame 8, the first one past its time.
    s.prependInterval(0.1f); // everything 0.1 s later
    EXPECT_NEAR(s.duration(), 0.4f, 1e-6f);
    frames(40);
    // On frame 10 the move's own completion call comes before the callback appended after it, and
    // on frame 20 the last item comes before the completion of the sequence.
    const std::vector<std::string> expected = {"start@5",       "inserted@8",     "move done@10",
                                               "after move@10", "after pause@20", "complete@20"};
    EXPECT_EQ(journal, expected);
}

TEST_F(TweenSequence, AnEndlessPulseRestartsFromItsStart) {
    // Grow over t with out-sine, shrink back over t with in-sine, without end.
    GameObject* btn = make("btn");
    int rounds = 0;
    auto pulse = [&] {
        // Without this the second call would add a second endless sequence working on the same
        // scale.
        tween::killTweensOf(btn);
        // Killing leaves the scale wherever the old pulse had it. Since the first tween reads its
        // start value from the object, the scale has to be set back to 1 first.
        btn->transform().setLocalScale(glm::vec3(1.0f));
        Sequence s = tween::sequence(btn);
        s.append(tween::scale(btn, 1.2f, 0.2f).ease(Ease::OutSine))
            .append(tween::scale(btn, 1.0f, 0.2f).ease(Ease::InSine))
            .onStepComplete([&] { ++rounds; });
        s.loops(-1);
        return s;
    };
    pulse();
    Sequence s = pulse(); // a second call leaves one pulse running
    // The sequence counts as one; the two scale tweens inside it are not counted.
    EXPECT_EQ(tweens().activeCount(), 1u);
    // Halfway through a tween the out-sine curve is at sin 45° = 0.707, giving 1.141. The in-sine
    // curve is at 1 - cos 45° = 0.293, which on the way back from 1.2 gives 1.141 as well.
    const float mid = 1.0f + 0.2f * std::sin(3.14159265f / 4.0f);
    const float back = 1.2f - 0.2f * (1.0f - std::cos(3.14159265f / 4.0f));
    struct Sample {
        int frame;
        float scale;
    } samples[] = {{5, mid}, {10, 1.2f}, {15, back}, {20, 1.0f}, {25, mid}, {30, 1.2f}, {1005, mid}};
    int now = 0;
    for (const Sample& sample : samples) {
        frames(sample.frame - now);
        now = sample.frame;
        SCOPED_TRACE(testing::Message() << "frame " << sample.frame);
        EXPECT_TRUE(near(btn->transform().localScale(), glm::vec3(sample.scale), 1e-3f));
    }
    // A round takes 20 frames, so frame 1005 is 5 frames into round 51, with 50 rounds finished.
    EXPECT_EQ(rounds, 50);
    EXPECT_TRUE(s.isActive());
}

TEST_F(TweenSequence, YoyoPlaysTheWholeSequenceBackwardsWithoutItsCallbacks) {
    GameObject* o = make();
    int calls = 0, done = 0;
    Sequence s = tween::sequence(o);
    s.append(tween::moveLocalX(o, 1.0f, 0.2f).ease(Ease::Linear))
        .appendCallback([&] { ++calls; })
        .append(tween::moveLocalY(o, 1.0f, 0.2f).ease(Ease::Linear))
        .onComplete([&] { ++done; });
    // One pass takes 20 frames. The second runs the items from last to first: y goes back to 0 by
    // frame 30, then x by frame 40. A plain restart would instead move x first and show y at 0 on
    // frame 25.
    s.loops(2, LoopType::Yoyo);
    struct Sample {
        int frame;
        glm::vec3 position;
    } samples[] = {{10, {1, 0, 0}}, {15, {1, 0.5f, 0}}, {20, {1, 1, 0}}, {25, {1, 0.5f, 0}},
                   {30, {1, 0, 0}}, {35, {0.5f, 0, 0}}, {40, {0, 0, 0}}};
    int now = 0;
    for (const auto& sample : samples) {
        frames(sample.frame - now);
        now = sample.frame;
        EXPECT_TRUE(near(o->transform().localPosition(), sample.position)) << "frame " << sample.frame;
    }
    // The callback sits at 0.2 s, which playback passes on frame 10 going forward and again on
    // frame 30 going back.
    EXPECT_EQ(calls, 1) << "the callback runs on the way out only";
    EXPECT_EQ(done, 1);
}

TEST_F(TweenSequence, TheSequenceDelayAndAnItemsDelayBothWait) {
    GameObject* o = make();
    o->transform().setLocalPosition({0.5f, 0, 0});
    Sequence s = tween::sequence(o);
    // The item's delay places it 0.1 s into the sequence; the sequence waits 0.1 s.
    s.append(tween::moveLocalX(o, 1.0f, 0.1f).ease(Ease::Linear).delay(0.1f)).delay(0.1f);
    // The item's delay is part of the length, 0.1 + 0.1 s; the delay of the sequence is not.
    EXPECT_NEAR(s.duration(), 0.2f, 1e-6f);
    frames(8);
    // The item starts on frame 10, after both delays of 5 frames. This change on frame 8 must
    // still count: three frames into the move x is 0.6, while a start value of 0.5 read earlier
    // would give 0.8.
    o->transform().setLocalPosition({0.0f, 0, 0}); // before the item starts: its start value
    frames(2);
    EXPECT_EQ(x(o), 0.0f);
    frames(3);
    EXPECT_NEAR(x(o), 0.6f, 1e-4f);
    frames(2);
    EXPECT_EQ(x(o), 1.0f);
    EXPECT_FALSE(s.isActive());
}

TEST_F(TweenSequence, NestedSequencesPlayInsideAndRestartWithTheOuterLoop) {
    testsupport::LogCapture log;
    GameObject* o = make();
    int ends = 0;
    Sequence inner = tween::sequence(o);
    inner.append(tween::moveLocalX(o, 1.0f, 0.1f).ease(Ease::Linear))
        .append(tween::moveLocalX(o, 0.0f, 0.1f).ease(Ease::Linear));
    Sequence outer = tween::sequence(o);
    // The endless scale counts for a single round of 0.1 s; otherwise nothing after it could ever
    // get a place. One round of the outer sequence is then 0.1 + 0.2 = 0.3 s, or 15 frames, and
    // duration() gives the length of one round although two are played.
    outer.append(tween::scaleX(o, 2.0f, 0.1f).ease(Ease::Linear).loops(-1))
        .append(inner)
        .appendCallback([&] { ++ends; })
        .loops(2);
    EXPECT_TRUE(log.has("tween: endless loops inside a sequence play once"));
    EXPECT_NEAR(outer.duration(), 0.3f, 1e-6f);
    struct Sample {
        int frame;
        float scaleX;
        float x;
    } samples[] = {// frame 15 ends the first round: the second begins from the start values
                   {5, 2.0f, 0.0f},  {10, 2.0f, 1.0f}, {15, 1.0f, 0.0f}, {18, 1.6f, 0.0f},
                   {25, 2.0f, 1.0f}, {28, 2.0f, 0.4f}, {30, 2.0f, 0.0f}};
    int now = 0;
    for (const Sample& sample : samples) {
        frames(sample.frame - now);
        now = sample.frame;
        SCOPED_TRACE(testing::Message() << "frame " << sample.frame);
        // On frame 15 the scale is back at 1, the value it had before the first round, and on
        // frame 18 it has done 3 of its 5 frames, giving 1.6. Frame 30 keeps 2.0 because no
        // further round follows.
        EXPECT_NEAR(o->transform().localScale().x, sample.scaleX, 1e-4f);
        EXPECT_NEAR(x(o), sample.x, 1e-4f);
    }
    // The callback lies at the very end of a round, and must run on frame 15 too, although the
    // next round begins in that same frame.
    EXPECT_EQ(ends, 2);
    EXPECT_FALSE(outer.isActive());
}

TEST_F(TweenSequence, AnItemWhoseTargetDiesIsSkippedButADeadOwnerEndsTheSequence) {
    GameObject* a = make("a");
    GameObject* b = make("b");
    int done = 0, bDone = 0;
    Sequence s = tween::sequence(a);
    // The owner a and the item's target b are different objects, which is what lets one die
    // without the other.
    s.append(tween::moveLocalX(b, 1.0f, 0.2f).onComplete([&] { ++bDone; }))
        .append(tween::moveLocalX(a, 1.0f, 0.2f))
        .onComplete([&] { ++done; });
    frames(5);
    engine::destroy(b);
    frames(20);
    // Being skipped is not the same as completing: the dead target's completion call must not run.
    EXPECT_EQ(bDone, 0);
    EXPECT_EQ(x(a), 1.0f) << "the rest of the sequence still plays";
    EXPECT_EQ(done, 1);

    GameObject* c = make("c");
    int calls = 0;
    Sequence s2 = tween::sequence(c);
    // Here the owner c is not moved by anything. The item moves a, which stays alive, so only the
    // owner's death can stop it.
    s2.append(tween::moveLocalX(a, 5.0f, 0.2f)).appendCallback([&] { ++calls; }).onComplete([&] { ++calls; });
    frames(5);
    const float at = x(a);
    engine::destroy(c);
    EXPECT_FALSE(s2.isActive());
    frames(20);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(x(a), at) << "the sequence's own items stop with it";
}

TEST_F(TweenSequence, CompleteRunsTheRestInOrderAtOnce) {
    GameObject* o = make();
    Sequence s = tween::sequence(o);
    s.append(tween::moveLocalX(o, 1.0f, 0.2f))
        .appendCallback(note("one"))
        .append(tween::moveLocalY(o, 1.0f, 0.2f))
        .appendCallback(note("two"))
        .onComplete(note("complete"));
    frames(3);
    // Frame 3 lies inside the first move. Both moves are taken to their ends and the callbacks run
    // within this call, so each entry carries frame 3. The 30 frames played later must not add any
    // of them again.
    s.complete();
    EXPECT_TRUE(near(o->transform().localPosition(), glm::vec3(1, 1, 0)));
    const std::vector<std::string> expected = {"one@3", "two@3", "complete@3"};
    EXPECT_EQ(journal, expected);
    frames(30);
    EXPECT_EQ(journal, expected);
}

TEST_F(TweenSequence, ItemsBelongToTheirSequenceAndSequencesChangeOnlyBeforeTheyStart) {
    testsupport::LogCapture log;
    GameObject* o = make();
    Tween item = tween::moveLocalX(o, 1.0f, 0.2f).ease(Ease::Linear);
    Sequence s = tween::sequence(o);
    s.append(item);
    EXPECT_TRUE(item.isActive());
    // None of the three calls has an effect once the tween is an item; it still counts as active
    // and playing even though its sequence has not ticked yet.
    item.kill(); // the sequence decides
    item.complete();
    item.pause();
    EXPECT_TRUE(item.isPlaying());

    Sequence other = tween::sequence(o);
    other.append(item);  // already placed
    other.append(other); // itself
    // Both appends were refused, so nothing was placed and the length is still 0.
    EXPECT_EQ(other.duration(), 0.0f);
    EXPECT_TRUE(log.has("tween: only a tween that has not started can join a sequence, and only one"));

    frames(1);
    // One tick is enough for the sequence to count as started. Both additions are refused and the
    // length stays at 0.2 s, so it still ends on frame 10.
    s.append(tween::moveLocalY(o, 1.0f, 0.2f)).appendInterval(1.0f);
    EXPECT_TRUE(log.has("tween: a sequence cannot change after it started or joined another"));
    EXPECT_NEAR(s.duration(), 0.2f, 1e-6f);
    frames(9);
    EXPECT_EQ(x(o), 1.0f);
    EXPECT_FALSE(s.isActive());
    EXPECT_FALSE(item.isActive()) << "it ended with its sequence";
}

TEST_F(TweenSequence, ATweenMadeEarlierAndStillWaitingPlaysOnlyInsideItsSequence) {
    // Made a frame before it joins, so a tick has already counted down part
    // of its delay (what is left of it places the item in the sequence).
    // Inside the sequence it must wait for its place after the interval.
    GameObject* o = make();
    Tween item = tween::moveLocalX(o, 1.0f, 0.2f).ease(Ease::Linear).delay(0.1f);
    frames(1);
    Sequence s = tween::sequence(o);
    s.appendInterval(0.2f).append(item);
    // One tick has used 0.02 s of the delay, leaving 0.08: 0.2 + 0.08 + 0.2 = 0.48 s, or 24
    // frames.
    EXPECT_NEAR(s.duration(), 0.48f, 1e-6f);
    frames(14);
    // 14 frames are 0.28 s, exactly where the item begins. Had it kept running on its own since it
    // was made, it would have finished by now: 5 frames of delay and 10 of movement.
    EXPECT_NEAR(x(o), 0.0f, 1e-4f) << "it waits for its place in the sequence";
    frames(5);
    EXPECT_NEAR(x(o), 0.5f, 1e-4f);
    frames(5);
    EXPECT_EQ(x(o), 1.0f);
    EXPECT_FALSE(s.isActive());
}

TEST_F(TweenSequence, SeveralSequencesOnOneMarkerRunSideBySide) {
    // A marker pops (scale up, then down, then handed back), shakes along x and
    // rises along y at the same time; axis tweens leave the other axis alone.
    GameObject* marker = make("marker");
    marker->rectTransform().anchoredPosition = {10, 20};
    bool handedBack = false;
    Sequence pop = tween::sequence(marker);
    // Both sequences and the single y move last 1 s in all, so the three end together on frame 50.
    pop.append(tween::scale(marker, glm::vec3(1.2f), 0.4f))
        .append(tween::scale(marker, glm::vec3(0.8f), 0.6f))
        .onComplete([&] { handedBack = true; });
    Sequence shake = tween::sequence(marker);
    shake.append(tween::anchorMoveX(marker, 15.0f, 0.3f))
        .append(tween::anchorMoveX(marker, 5.0f, 0.4f))
        .append(tween::anchorMoveX(marker, 12.0f, 0.3f));
    tween::anchorMoveY(marker, 70.0f, 1.0f);
    frames(20);
    // Frame 20 is the end of the growing part, with the scale at 1.2. The tweens use the default
    // curve, so partway through only the direction of the rise is checked, not its exact height.
    EXPECT_GT(marker->transform().localScale().x, 1.0f);
    EXPECT_GT(marker->rectTransform().anchoredPosition.y, 20.0f);
    EXPECT_FALSE(handedBack);
    frames(30);
    EXPECT_TRUE(handedBack);
    EXPECT_TRUE(near(marker->transform().localScale(), glm::vec3(0.8f)));
    // The shake and the rise write to the same anchored position. Reaching both 12 and 70 shows
    // that neither overwrote the other's axis.
    EXPECT_TRUE(near(marker->rectTransform().anchoredPosition, glm::vec2(12, 70)));
}

} // namespace
