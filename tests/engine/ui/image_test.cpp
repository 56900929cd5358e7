// Image geometry: simple, sliced and filled images (horizontal, vertical and
// radial fills) in an element's local coordinates, fill amounts kept in
// range, pictures fitted at their own proportions, and raw images.
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/UIRect.h"

#include "support/UiTestSupport.h"

#include <cmath>
#include <limits>

namespace {

using namespace engine::ui;
using uitest::centered;
using uitest::UiTest;

// A 200 x 100 rectangle with its pivot in the middle.
UIRect rect200x100() {
    UIRect r;
    r.min = {-100, -50};
    r.size = {200, 100};
    return r;
}

struct Built {
    UIMesh mesh;
    glm::vec2 lo{0.0f}, hi{0.0f};
};

Built build(Image& img, const UIRect& r = rect200x100()) {
    Built b;
    img.buildMesh(r, 1.0f, b.mesh);
    const auto box = b.mesh.bounds();
    b.lo = box[0];
    b.hi = box[1];
    return b;
}

void expectVec(const glm::vec2& got, const glm::vec2& want, float tol = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
}

class ImageTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        picture = engine::Texture::fromPicture(engine::Picture(100, 50, {1, 1, 1, 1}));
        img = image("img", makeCanvas(), centered({0, 0}, {200, 100}));
        img->setSprite(Sprite(picture));
    }
    std::shared_ptr<engine::Texture> picture;
    Image* img = nullptr;
};

TEST_F(ImageTest, SimpleImagesCoverTheRectangle) {
    img->setColor({1, 0, 0, 0.5f});
    const Built b = build(*img);
    EXPECT_EQ(b.mesh.vertices.size(), 6u);
    expectVec(b.lo, {-100, -50});
    expectVec(b.hi, {100, 50});
    ASSERT_EQ(b.mesh.runs.size(), 1u);
    EXPECT_EQ(b.mesh.runs[0].texture, picture.get());
    EXPECT_EQ(b.mesh.vertices[0].color, glm::vec4(1, 0, 0, 0.5f));
    // Without a sprite it is a plain colour.
    img->setSprite(Sprite());
    EXPECT_EQ(build(*img).mesh.runs[0].texture, nullptr);
}

TEST_F(ImageTest, PreservedAspectFitsInsideAroundThePivot) {
    img->setPreserveAspect(true);
    // A 2:1 picture in a 100 x 100 box: 100 x 50, centred.
    UIRect square;
    square.min = {-50, -50};
    square.size = {100, 100};
    Built b = build(*img, square);
    expectVec(b.lo, {-50, -25});
    expectVec(b.hi, {50, 25});
    // Pivot at the bottom: the picture stays at the bottom.
    square.min = {-50, 0};
    b = build(*img, square);
    expectVec(b.lo, {-50, 0});
    expectVec(b.hi, {50, 50});
    // Native size is the picture's size in pixels.
    img->setNativeSize();
    EXPECT_EQ(img->gameObject().rectTransform().sizeDelta, glm::vec2(100, 50));
}

TEST_F(ImageTest, SubRectanglesPickTheirTextureCoordinates) {
    img->setSprite(Sprite(picture, {50, 0, 50, 25}));
    EXPECT_EQ(img->sprite().size(), glm::vec2(50, 25));
    const Built b = build(*img);
    // Bottom-left corner of the quad samples the middle of the texture's bottom row.
    EXPECT_EQ(b.mesh.vertices[0].uv, glm::vec2(0.5f, 0.0f));
    EXPECT_EQ(b.mesh.vertices[2].uv, glm::vec2(1.0f, 0.5f));
}

struct FillCase {
    const char* what;
    Image::FillMethod method;
    int origin;
    float amount;
    glm::vec2 lo, hi;
    std::size_t vertices;
};

TEST_F(ImageTest, FilledImagesShowTheirShare) {
    using M = Image::FillMethod;
    const FillCase cases[] = {
        {"horizontal from the left, quarter", M::Horizontal, 0, 0.25f, {-100, -50}, {-50, 50}, 6},
        {"horizontal from the right, quarter", M::Horizontal, 1, 0.25f, {50, -50}, {100, 50}, 6},
        {"vertical from the bottom, half", M::Vertical, 0, 0.5f, {-100, -50}, {100, 0}, 6},
        {"vertical from the top, a tenth", M::Vertical, 1, 0.1f, {-100, 40}, {100, 50}, 6},
        {"horizontal, full", M::Horizontal, 0, 1.0f, {-100, -50}, {100, 50}, 6},
        {"horizontal, empty", M::Horizontal, 0, 0.0f, {0, 0}, {0, 0}, 0},
        // Radial sweeps clockwise from the origin; the rectangle's corners lie
        // at 45, 135, 225 and 315 degrees of the sweep.
        {"radial from the top, full", M::Radial360, 2, 1.0f, {-100, -50}, {100, 50}, 15},
        {"radial from the top, half: the right half", M::Radial360, 2, 0.5f, {0, -50}, {100, 50}, 9},
        {"radial from the top, an eighth: up to the corner", M::Radial360, 2, 0.125f, {0, 0}, {100, 50}, 3},
        {"radial from the bottom, quarter: the lower left", M::Radial360, 0, 0.25f, {-100, -50}, {0, 0}, 6},
        {"radial from the left, three quarters", M::Radial360, 3, 0.75f, {-100, -50}, {100, 50}, 12},
        {"radial, empty", M::Radial360, 2, 0.0f, {0, 0}, {0, 0}, 0},
    };
    img->setType(Image::Type::Filled);
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.what);
        img->setFillMethod(c.method);
        img->setFillOrigin(c.origin);
        img->setFillAmount(c.amount);
        const Built b = build(*img);
        EXPECT_EQ(b.mesh.vertices.size(), c.vertices);
        expectVec(b.lo, c.lo);
        expectVec(b.hi, c.hi);
    }
}

TEST_F(ImageTest, RadialFillsFollowTheirDirection) {
    img->setType(Image::Type::Filled);
    img->setFillMethod(Image::FillMethod::Radial360);
    img->setFillOrigin(Image::Origin360::Top);
    img->setFillAmount(0.25f);
    // Clockwise from the top: the upper right quarter, its texture coordinates alongside.
    Built b = build(*img);
    expectVec(b.lo, {0, 0});
    expectVec(b.hi, {100, 50});
    for (const auto& v : b.mesh.vertices)
        expectVec(v.uv, (v.position - glm::vec2(-100, -50)) / glm::vec2(200, 100));
    // Anticlockwise: the upper left one.
    img->setFillClockwise(false);
    b = build(*img);
    expectVec(b.lo, {-100, 0});
    expectVec(b.hi, {0, 50});
}

TEST_F(ImageTest, FillAmountStaysBetweenZeroAndOne) {
    const std::pair<float, float> cases[] = {{0.5f, 0.5f},
                                             {1.5f, 1.0f},
                                             {-0.2f, 0.0f},
                                             {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                                             {std::numeric_limits<float>::infinity(), 1.0f}};
    for (const auto& [in, out] : cases) {
        img->setFillAmount(in);
        EXPECT_EQ(img->fillAmount(), out) << in;
    }
}

TEST_F(ImageTest, SlicedImagesKeepTheirBorders) {
    img->setType(Image::Type::Sliced);
    img->setSprite(Sprite(picture, {0, 0, 0, 0}, {10, 10, 10, 10}));
    Built b = build(*img);
    EXPECT_EQ(b.mesh.vertices.size(), 9u * 6u);
    // The bottom-left corner piece stays 10 x 10 and shows the picture's corner.
    expectVec(b.mesh.vertices[0].position, {-100, -50});
    expectVec(b.mesh.vertices[2].position, {-90, -40});
    expectVec(b.mesh.vertices[2].uv, {0.1f, 0.2f});
    // Too small for its borders: they shrink together, no middle is left.
    UIRect tiny;
    tiny.min = {0, 0};
    tiny.size = {10, 10};
    b = build(*img, tiny);
    EXPECT_EQ(b.mesh.vertices.size(), 4u * 6u);
    expectVec(b.hi, {10, 10});
}

TEST_F(ImageTest, RawImagesShowAnyPartOfATexture) {
    auto target = engine::RenderTexture::create(64, 32);
    RawImage* raw =
        image("holder", makeCanvas("c2"), centered({0, 0}, {10, 10}))->gameObject().addComponent<RawImage>();
    raw->setTexture(target);
    raw->setUvRect({0.25f, 0, 0.5f, 1});
    raw->setNativeSize();
    EXPECT_EQ(raw->gameObject().rectTransform().sizeDelta, glm::vec2(32, 32));
    UIMesh mesh;
    raw->buildMesh(rect200x100(), 1.0f, mesh);
    ASSERT_EQ(mesh.vertices.size(), 6u);
    EXPECT_EQ(mesh.runs[0].texture, target.get());
    EXPECT_EQ(mesh.vertices[0].uv, glm::vec2(0.25f, 0));
    EXPECT_EQ(mesh.vertices[2].uv, glm::vec2(0.75f, 1));
}

} // namespace
