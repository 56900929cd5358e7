// Pictures and the named textures: badge, skull and card pictures with the
// right sizes and content, card pictures made from the soldier models, and
// the texture registry.
#include "content/models/Canvas.h"
#include "content/models/ModelRender.h"
#include "content/models/Pictures.h"
#include "content/models/Props.h"
#include "content/models/Soldiers.h"
#include "content/models/Textures.h"

#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using engine::GameObject;
using engine::Picture;
namespace models = content::models;
namespace textures = content::textures;

// Counts the pixels whose alpha is strictly greater than the limit; each comparison adds 0 or 1,
// and an empty picture gives 0.
int opaqueCount(const Picture& p, int above = 200) {
    int n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            n += p.pixel(x, y).a > above;
    return n;
}

// Sums the absolute differences of all four channels over all pixels, so one pixel adds at most 4
// * 255 = 1020. The loops use the size of a, so b must be at least as large.
long difference(const Picture& a, const Picture& b) {
    long d = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const glm::ivec4 pa(a.pixel(x, y)), pb(b.pixel(x, y));
            d +=
                std::abs(pa.r - pb.r) + std::abs(pa.g - pb.g) + std::abs(pa.b - pb.b) + std::abs(pa.a - pb.a);
        }
    return d;
}

// The texture registry is global and keeps what it has made, so it is cleared before and after
// each test to keep textures from passing between them.
class Pictures : public ::testing::Test {
protected:
    void SetUp() override { textures::clear(); }
    void TearDown() override { textures::clear(); }
    testsupport::TestEngine t;
};

TEST_F(Pictures, BadgesAreRoundIconsOneForEachOccupation) {
    const char* occupations[] = {"sheilder", "archer", "caster", "rider"};
    std::vector<Picture> badges;
    for (const char* occ : occupations) {
        SCOPED_TRACE(occ);
        const Picture p = models::badgePicture(occ);
        ASSERT_EQ(p.width, models::kBadgeSize);
        ASSERT_EQ(p.height, models::kBadgeSize);
        EXPECT_EQ(p.pixel(0, 0).a, 0); // round: the corners are clear
        EXPECT_EQ(p.pixel(127, 127).a, 0);
        EXPECT_EQ(p.pixel(64, 64).a, 255); // the middle is solid
        EXPECT_EQ(p.pixel(64, 6).a, 255);  // out to the rim
        badges.push_back(p);
    }
    // Compares each pair once. The limit is an average of 20 per pixel over 128 x 128, or 327680
    // in total, so a few changed pixels are not enough.
    for (std::size_t i = 0; i < badges.size(); ++i)
        for (std::size_t j = i + 1; j < badges.size(); ++j)
            EXPECT_GT(difference(badges[i], badges[j]), 128L * 128L * 20)
                << occupations[i] << " " << occupations[j];
    // An occupation without a badge gives an empty picture rather than a default one.
    EXPECT_TRUE(models::badgePicture("leader").empty());
    EXPECT_TRUE(models::badgePicture("").empty());
    EXPECT_EQ(models::badgePicture("rider", 64).width, 64);
}

TEST_F(Pictures, TheSkullIsWhiteWithSeeThroughEyes) {
    const Picture s = models::skullPicture();
    ASSERT_EQ(s.width, models::kIconSize);
    ASSERT_EQ(s.height, models::kIconSize);
    const glm::u8vec4 forehead = s.pixel(64, 30);
    EXPECT_EQ(forehead, glm::u8vec4(255, 255, 255, 255));
    // The sockets lie 17 pixels to either side of the centre column: 64 - 17 = 47 and 64 + 17 =
    // 81.
    EXPECT_EQ(s.pixel(47, 60).a, 0); // eye socket
    EXPECT_EQ(s.pixel(81, 60).a, 0);
    EXPECT_EQ(s.pixel(2, 2).a, 0);
    const Picture g = models::skullGlowPicture();
    ASSERT_EQ(g.width, models::kIconSize);
    // The glow fades outwards: its alpha is higher at the centre than 46 pixels away from it.
    EXPECT_GT(g.pixel(64, 64).a, g.pixel(64, 110).a);
    EXPECT_EQ(g.pixel(0, 0).a, 0);
}

TEST_F(Pictures, SoftwareRendersShowTheModelOnAClearBackground) {
    models::ModelShot shot;
    shot.size = 96;
    GameObject* m = models::buildSoldier(nullptr, 3, 0);
    const Picture p = models::rasterizeModel(*m, shot);
    ASSERT_EQ(p.width, 96);
    EXPECT_EQ(p.pixel(0, 0).a, 0);
    // The model fills a good part of the picture: its longer side spans most
    // of it, and it sits in the middle.
    const int covered = opaqueCount(p);
    // Between an eighth (1152) and three quarters (6912) of the 9216 pixels, which rules out both
    // a tiny model and a filled background.
    EXPECT_GT(covered, 96 * 96 / 8);
    EXPECT_LT(covered, 96 * 96 * 3 / 4);
    // Starts inside out, so the first covered pixel sets both corners. With no covered pixel the
    // extent stays at -1 - 96 = -97 and the size check fails.
    glm::ivec2 lo(96), hi(-1);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x)
            if (p.pixel(x, y).a > 128) {
                lo = glm::min(lo, glm::ivec2(x, y));
                hi = glm::max(hi, glm::ivec2(x, y));
            }
    EXPECT_GT(std::max(hi.x - lo.x, hi.y - lo.y), 70);
    EXPECT_NEAR((lo.x + hi.x) / 2, 48, 10);
    EXPECT_NEAR((lo.y + hi.y) / 2, 48, 10);
    // Blue side part: some clearly blue pixels.
    int blue = 0;
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            const glm::ivec4 c(p.pixel(x, y));
            // Counts solid pixels whose blue exceeds red by more than 60, so greys and whites do
            // not count.
            blue += c.a > 200 && c.b > c.r + 60;
        }
    EXPECT_GT(blue, 60);
}

TEST_F(Pictures, CardsAreNamedByTypeIdAndShowTheirSoldiers) {
    std::vector<Picture> cards;
    for (int id = 1; id <= 9; ++id) {
        SCOPED_TRACE(id);
        // Card names count from 1 while composeCard counts from 0, so card/3 belongs to
        // composeCard(2).
        auto tex = textures::get("card/" + std::to_string(id));
        ASSERT_NE(tex, nullptr);
        EXPECT_EQ(tex->width(), models::kCardSize);
        EXPECT_EQ(tex->height(), models::kCardSize);
        EXPECT_EQ(tex, textures::get("card/" + std::to_string(id))); // made once
        const Picture& p = tex->picture();
        EXPECT_EQ(p.pixel(0, 0).a, 0); // rounded corners
        EXPECT_EQ(p.pixel(128, 128).a, 255);
        // The model is drawn, not the stand-in badge.
        const Picture stand = models::composeCard(id - 1, nullptr);
        // An average difference of more than 10 per pixel over 256 x 256, which is 655360 in
        // total.
        EXPECT_GT(difference(p, stand), 256L * 256L * 10);
        cards.push_back(p);
    }
    // Nine cards make 36 pairs, and each pair must differ by an average of more than 8 per pixel.
    for (std::size_t i = 0; i < cards.size(); ++i)
        for (std::size_t j = i + 1; j < cards.size(); ++j)
            EXPECT_GT(difference(cards[i], cards[j]), 256L * 256L * 8);
    // Ids just outside 1 to 9 give null, not some fallback card.
    EXPECT_EQ(textures::get("card/0"), nullptr);
    EXPECT_EQ(textures::get("card/10"), nullptr);
}

TEST_F(Pictures, AShotWithoutAModelGivesNoPictureAndItsCardFallsBackToTheBadge) {
    // The result keeps one entry for each shot, so a shot without a model yields an empty picture
    // in its place instead of a shorter list.
    std::vector<engine::Picture> none = models::renderModels({models::ModelShot{}});
    ASSERT_EQ(none.size(), 1u);
    EXPECT_TRUE(none[0].empty());
    const Picture stand = models::composeCard(2, nullptr);
    EXPECT_EQ(stand.width, models::kCardSize);
    EXPECT_EQ(stand.pixel(128, 128).a, 255);
}

TEST_F(Pictures, TheRegistryKnowsEveryNameAndNothingElse) {
    for (const std::string& n : textures::names()) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(textures::has(n));
        auto tex = textures::get(n);
        ASSERT_NE(tex, nullptr);
        EXPECT_GT(tex->width(), 0);
        EXPECT_EQ(tex->width(), tex->height());
        // The low alpha limit of 20 lets faint pictures such as the glow count too. At least a
        // tenth must be covered, for example more than 1638 pixels of a 128 x 128 picture.
        EXPECT_GT(opaqueCount(tex->picture(), 20), tex->width() * tex->height() / 10);
    }
    // Nine cards, four badges, and skull, skull_glow, chest, chest_open and potion make 18.
    EXPECT_EQ(textures::names().size(), 18u);
    for (const char* n : {"sheilder", "archer", "caster", "rider"})
        EXPECT_EQ(textures::get(n)->width(), models::kBadgeSize);
    EXPECT_FALSE(textures::has("leader"));
    EXPECT_EQ(textures::get("leader"), nullptr);
    EXPECT_EQ(textures::get(""), nullptr);
    // Holding this pointer keeps the old texture alive through clear(), so the new one cannot
    // reuse its address and the comparison below is meaningful. Equal pixels then show that
    // drawing is repeatable.
    auto before = textures::get("skull");
    textures::clear();
    auto after = textures::get("skull");
    EXPECT_NE(before, after);
    EXPECT_EQ(before->picture().pixels, after->picture().pixels);
    EXPECT_GT(difference(textures::get("chest")->picture(), textures::get("chest_open")->picture()), 0);
}

TEST(Canvas, ShapesAreSmoothAtTheirEdgesAndErasingCutsHoles) {
    models::Canvas c(40, 40);
    // The rim lies at x = 20 + 10.5 = 30.5, halfway through pixel 30, so that pixel should come
    // out about half covered.
    c.circle({20, 20}, 10.5f, {1, 0, 0, 1});
    const Picture p = c.picture();
    EXPECT_EQ(p.pixel(20, 20), glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(p.pixel(2, 2).a, 0);
    // A pixel on the rim is partly covered.
    const int rim = p.pixel(30, 20).a;
    EXPECT_GT(rim, 40);
    EXPECT_LT(rim, 215);
    // The shape is a distance function and the two corners bound the area to work on. The hole
    // reaches from 16 to 24, so the box of 14 to 26 leaves room for its soft edge and pixel 27 is
    // untouched.
    c.erase([](glm::vec2 q) { return models::Canvas::circleDistance(q, {20, 20}, 4); }, {14, 14}, {26, 26});
    EXPECT_EQ(c.picture().pixel(20, 20).a, 0);
    EXPECT_EQ(c.picture().pixel(27, 20).a, 255);
    // Colour blends over what is there.
    c.roundRect({0, 0}, {40, 40}, 0, {0, 0, 1, 0.5f});
    // Half-transparent blue over solid red gives 255 * 0.5, about 128, in both channels, while the
    // alpha stays full.
    const glm::u8vec4 mixed = c.picture().pixel(27, 20);
    EXPECT_NEAR(mixed.r, 128, 2);
    EXPECT_NEAR(mixed.b, 128, 2);
    EXPECT_EQ(mixed.a, 255);
}

TEST(Props, TheChestOpensAndClosesAndThePotionHasItsParts) {
    // These tests have no fixture, so the engine is made here, before any object is built.
    testsupport::TestEngine t;
    GameObject* chest = models::buildChest(nullptr);
    for (const char* part : {"base", "lid", "coins"})
        EXPECT_NE(chest->find(part), nullptr) << part;
    EXPECT_FALSE(models::chestOpen(chest));
    EXPECT_FALSE(chest->find("coins")->activeSelf());
    const glm::quat closed = chest->find("lid")->transform().localRotation();
    models::setChestOpen(chest, true);
    EXPECT_TRUE(models::chestOpen(chest));
    EXPECT_TRUE(chest->find("coins")->activeSelf());
    // The lid swings up at the back: its front edge ends higher than the hinge.
    const glm::vec3 front = chest->find("lid")->transform().transformPoint({0, 0.05f, 0.78f});
    EXPECT_GT(front.y, chest->find("lid")->transform().position().y + 0.5f);
    models::setChestOpen(chest, false);
    EXPECT_FALSE(models::chestOpen(chest));
    // Compared exactly: closing has to restore the original rotation, not undo the opening by an
    // approximate turn.
    EXPECT_EQ(chest->find("lid")->transform().localRotation(), closed);
    models::setChestOpen(nullptr, true); // harmless
    GameObject* potion = models::buildPotion(nullptr);
    EXPECT_NE(potion->find("bottle"), nullptr);
    EXPECT_NE(potion->find("liquid"), nullptr);
}

} // namespace
