// The share screen of the mini-game host: the screenshot of the winning frame
// scaled to its frame, the share reward, and closing into the chest screen;
// and nothing at all on the other platforms.
#include "result_fixture.h"

#include "engine/render/NullRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"

namespace resulttest {
namespace {

class ShareTest : public ResultTest {
protected:
    engine::NullRenderer renderer; // a capture gives the camera's background colour

    void SetUp() override {
        platform = Platforms::TT;
        ResultTest::SetUp();
        te.engine.addSystem(&renderer);
    }
    void TearDown() override {
        te.engine.removeSystem(&renderer);
        ResultTest::TearDown();
    }
};

TEST_F(ShareTest, TheWinningFrameIsShownScaledToTheFramesWidth) {
    engine::ui::Image* pic = share().sharePic.get();
    share().setShotPic();
    EXPECT_FALSE(pic->sprite().valid()) << "taken once the frame is drawn";
    te.steps(1);
    ASSERT_TRUE(pic->sprite().valid());
    EXPECT_EQ(pic->sprite().texture->width(), 450);
    EXPECT_EQ(pic->sprite().texture->height(), 800);
    EXPECT_FALSE(pic->sprite().texture->mipmaps());
    EXPECT_EQ(pic->gameObject().rectTransform().sizeDelta, glm::vec2(450, 800));
    const float frameWidth = pic->gameObject().parent()->rectTransform().sizeDelta.x;
    EXPECT_FLOAT_EQ(pic->gameObject().transform().localScale().x, frameWidth / 450.0f);
    EXPECT_FLOAT_EQ(pic->gameObject().transform().localScale().y, frameWidth / 450.0f);
}

TEST_F(ShareTest, AScreenGoneBeforeTheFrameEndsTakesNoPicture) {
    share().setShotPic();
    engine::destroy(&share().gameObject());
    te.steps(2); // the capture finds no screen and nothing breaks
    EXPECT_FALSE(registry->shareUI);
}

TEST_F(ShareTest, ShowingFadesInAndThenShowsTheBanner) {
    share().showShareUI();
    EXPECT_TRUE(isShown(share()));
    EXPECT_EQ(hostCalls("showBannerAd_ZUL"), 0);
    te.seconds(0.42f);
    EXPECT_FLOAT_EQ(alphaOf(share()), 1.0f);
    EXPECT_EQ(log.count("-------nativebridge--------->>ShowBanner:True"), 1);
}

TEST_F(ShareTest, EachReportedSharePays200AndTheButtonGoes) {
    share().showShareUI();
    click(share(), "shareBtn"); // the bridge reaches no host that shares: nothing comes back
    te.seconds(1.0f);
    EXPECT_EQ(gameDataManager::coin, 0);
    EXPECT_TRUE(share().shareBtn->activeSelf());

    share().shareReword();
    EXPECT_EQ(gameDataManager::coin, 200);
    EXPECT_EQ(storedCoin(), "200");
    EXPECT_FALSE(share().shareBtn->activeSelf());
    EXPECT_TRUE(log.has("-------nativebridge--------->>ShowTips"));
}

TEST_F(ShareTest, ClosingAlwaysOpensTheChests) {
    for (bool shared : {false, true}) {
        SCOPED_TRACE(shared);
        registry = GameObject::create("playSceneManager")->addComponent<playSceneManager>();
        GameObject* cv = GameObject::create("Canvas");
        cv->addComponent<engine::ui::Canvas>();
        content::buildResultScreens(cv);
        te.steps(1);
        share().showShareUI();
        if (shared) share().shareReword();
        click(share(), "closeBtn");
        EXPECT_FALSE(isShown(share()));
        EXPECT_TRUE(isShown(box()));
        EXPECT_EQ(box().ground->childCount(), 9u);
    }
}

class ShareOffTTTest : public ShareTest {
protected:
    void SetUp() override {
        ResultTest::SetUp(); // the bridge stays ANDROID
        te.engine.addSystem(&renderer);
    }
};

TEST_F(ShareOffTTTest, NoScreenshotIsTaken) {
    share().setShotPic();
    te.steps(2);
    EXPECT_FALSE(share().sharePic->sprite().valid());
    EXPECT_FALSE(isShown(share()));
}

} // namespace
} // namespace resulttest
