// Pictures (PNG files, orientation), textures, materials and the sprite
// batch's merging of interface draws.
#include "engine/render/Material.h"
#include "engine/render/Picture.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/Texture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(Picture, PngRoundTripKeepsPixelsAndTheTopRowFirst) {
    testsupport::TempDir dir;
    // Width and height differ, so a loader that swapped the two would fail the size checks below.
    Picture pic(3, 2, {0, 0, 0, 1});
    pic.setPixel(0, 0, {255, 0, 0, 255}); // top left
    pic.setPixel(2, 1, {0, 255, 0, 128}); // bottom right, half transparent
    ASSERT_TRUE(pic.savePng(dir.file("p.png")));
    const auto back = Picture::load(dir.file("p.png"));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    // Comparing the whole arrays also covers the four pixels left at the fill colour. The half
    // transparent green must come back as 255, not as the 128 it would have if colours were
    // multiplied by alpha on the way.
    EXPECT_EQ(back->pixels, pic.pixels);
}

TEST(Picture, UnreadableOrUnwritableFilesSaySo) {
    testsupport::TempDir dir;
    testsupport::LogCapture log;
    EXPECT_FALSE(Picture::load(dir.file("missing.png")).has_value());
    EXPECT_FALSE(Picture(2, 2).savePng(dir.file("no/such/folder/p.png")));
    EXPECT_FALSE(Picture().savePng(dir.file("empty.png")));
    // Three failures, one log line each: a missing file, a missing folder to write into, and a
    // default-made picture.
    EXPECT_EQ(log.lines().size(), 3u);
}

TEST(Picture, FlipsAndGuardsItsEdges) {
    Picture pic(1, 3);
    pic.setPixel(0, 0, {1, 1, 1, 1});
    pic.setPixel(0, 2, {3, 3, 3, 3});
    pic.flipVertically();
    // With three rows, rows 0 and 2 trade places and row 1 stays in the middle. u8vec4(3) puts 3
    // in each of the four channels.
    EXPECT_EQ(pic.pixel(0, 0), glm::u8vec4(3));
    EXPECT_EQ(pic.pixel(0, 2), glm::u8vec4(1));
    EXPECT_EQ(pic.pixel(5, 5), glm::u8vec4(0)); // outside: nothing, no fault
    pic.setPixel(-1, 0, {9, 9, 9, 9});
}

TEST(Texture, TakesItsSizeFromThePictureAndCountsChanges) {
    auto tex = Texture::fromPicture(Picture(4, 2));
    EXPECT_EQ(tex->width(), 4);
    EXPECT_EQ(tex->height(), 2);
    const auto v = tex->version();
    tex->setPicture(Picture(8, 8));
    EXPECT_GT(tex->version(), v);
    EXPECT_EQ(tex->width(), 8);
    EXPECT_FALSE(tex->isRenderTarget());
    auto rt = RenderTexture::create(0, -5); // never smaller than one pixel
    EXPECT_EQ(rt->width(), 1);
    EXPECT_TRUE(rt->isRenderTarget());
    EXPECT_EQ(Texture::load("/no/such/file.png"), nullptr);
}

TEST(Material, FloatParametersAndCloning) {
    auto m = Material::create({1, 0, 0, 1});
    EXPECT_FALSE(m->hasFloat("_Fill"));
    EXPECT_FLOAT_EQ(m->getFloat("_Fill", 0.5f), 0.5f);
    m->setFloat("_Fill", 0.001f);
    EXPECT_TRUE(m->hasFloat("_Fill"));
    EXPECT_FLOAT_EQ(m->getFloat("_Fill"), 0.001f);
    m->setShader("test/potion");
    auto copy = m->clone();
    // The clone takes over the float and the shader set so far but has an id of its own.
    EXPECT_NE(copy->id(), m->id());
    EXPECT_FLOAT_EQ(copy->getFloat("_Fill"), 0.001f);
    EXPECT_EQ(copy->shaderKey(), m->shaderKey());
    copy->setFloat("_Fill", 0.01f);
    EXPECT_FLOAT_EQ(m->getFloat("_Fill"), 0.001f); // the original is untouched
    EXPECT_EQ(materialShaderKey("test/potion"), m->shaderKey());
    EXPECT_EQ(materialShaderSource("test/potion"), nullptr); // named but never given code
    EXPECT_FALSE(m->isTransparent());
    // The colour's alpha is still 1, so it is the blend mode that makes the material transparent
    // here.
    m->setBlendMode(BlendMode::Additive);
    EXPECT_TRUE(m->isTransparent());
}

// A sprite batch that keeps what it was asked to draw.
class RecordingBatch : public SpriteBatch {
public:
    std::vector<SpriteDraw> draws;
    std::vector<SpriteVertex> vertices;

protected:
    // The spans only view vertices and draws held elsewhere, so both are copied to be readable
    // after the call. assign replaces what an earlier submit left.
    void submit(const glm::ivec2&, std::span<const SpriteVertex> v, std::span<const SpriteDraw> d) override {
        vertices.assign(v.begin(), v.end());
        draws.assign(d.begin(), d.end());
    }
};

TEST(SpriteBatch, MergesDrawsUntilTheTextureOrClipChanges) {
    auto a = Texture::fromPicture(Picture(1, 1)), b = Texture::fromPicture(Picture(1, 1));
    RecordingBatch batch;
    batch.drawRect(a.get(), {0, 0}, {1, 1}); // before begin: ignored
    batch.begin({100, 100});
    batch.drawRect(a.get(), {0, 0}, {10, 10});
    batch.drawRect(a.get(), {10, 0}, {20, 10});
    batch.drawRect(b.get(), {0, 0}, {10, 10});
    batch.setClip({0, 0, 50, 50});
    batch.drawRect(b.get(), {0, 0}, {10, 10});
    batch.clearClip();
    const SpriteVertex tri[4] = {};
    batch.drawTriangles(nullptr, tri); // the odd vertex is dropped
    batch.end();
    // The two draws with a merge; b starts a second draw, the clip a third although the texture
    // stays b, and the untextured triangles a fourth.
    ASSERT_EQ(batch.draws.size(), 4u);
    EXPECT_EQ(batch.drawCalls(), 4);
    EXPECT_EQ(batch.draws[0].vertexCount, 12u);
    EXPECT_EQ(batch.draws[1].texture, b.get());
    EXPECT_FALSE(batch.draws[1].clip.has_value());
    EXPECT_EQ(batch.draws[2].clip, glm::vec4(0, 0, 50, 50));
    EXPECT_EQ(batch.draws[3].vertexCount, 3u);
    // 12 + 6 + 6 + 3 vertices make 27, and 27 / 3 = 9 triangles.
    EXPECT_EQ(batch.triangles(), 9u);
    // Corners and texture coordinates of a rectangle, bottom-left first.
    EXPECT_EQ(batch.vertices[0].position, glm::vec2(0, 0));
    // A rectangle takes six vertices, so index 2 is still in the first one, at the corner opposite
    // vertex 0.
    EXPECT_EQ(batch.vertices[2].position, glm::vec2(10, 10));
    EXPECT_EQ(batch.vertices[2].uv, glm::vec2(1, 1));
}

} // namespace
