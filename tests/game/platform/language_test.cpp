// The language components: when they start, pictures and texts switch to the
// game's language (English unless the system language is Simplified Chinese).
#include "game/platform/ImageOflanguage.h"
#include "game/platform/LabelOflanguage.h"

#include "engine/core/GameObject.h"
#include "engine/render/Picture.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/gameDataManager.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using engine::GameObject;

// gameDataManager::isEnglish is decided once at load from the system language
// (true unless it is Simplified Chinese); the components read only the flag.
struct LanguageCase {
    // Becomes the last part of the test's name, so it must be unique and made only of letters,
    // digits or underscores.
    const char* name;
    bool english;
};

class LanguageTest : public ::testing::TestWithParam<LanguageCase> {
protected:
    // The flag is static and has to be set before the components start, because they choose their
    // language at that moment. TearDown sets it back to false, whichever case ran.
    void SetUp() override { gameDataManager::isEnglish = GetParam().english; }
    void TearDown() override { gameDataManager::isEnglish = false; }

    static engine::ui::Sprite picture(int w, int h) {
        return engine::ui::Sprite(engine::Texture::fromPicture(engine::Picture(w, h, {1, 1, 1, 1})));
    }

    testsupport::TestEngine te;
};

TEST_P(LanguageTest, APictureSwitchesToTheLanguageAndTakesItsOwnSize) {
    GameObject* o = GameObject::create("title");
    o->rectTransform().sizeDelta = {10, 10};
    auto* image = o->addComponent<engine::ui::Image>();
    auto* lang = o->addComponent<ImageOflanguage>();
    // The two pictures differ in both width and height, and from the 10 x 10 the object starts
    // with, so the size check below can't pass by accident.
    lang->ENpic = picture(300, 80);
    lang->ZNpic = picture(180, 96);
    EXPECT_FALSE(image->sprite().valid()); // nothing happens before it starts
    te.steps(1);

    const engine::ui::Sprite& want = GetParam().english ? lang->ENpic : lang->ZNpic;
    EXPECT_EQ(image->sprite(), want);
    // The object gives up its 10 x 10 for the size of the chosen picture: 300 x 80 in English, 180
    // x 96 in Chinese.
    EXPECT_EQ(o->rectTransform().sizeDelta, want.size());
}

TEST_P(LanguageTest, ATextSwitchesToTheLanguage) {
    GameObject* o = GameObject::create("label");
    auto* text = o->addComponent<engine::ui::Text>();
    text->setText("placeholder");
    auto* lang = o->addComponent<LabelOflanguage>();
    lang->ENlabel = "Start";
    lang->ZNlabel = "开始";
    // The texts are filled in after addComponent but before this step, in which the component
    // starts and replaces the placeholder.
    te.steps(1);
    EXPECT_EQ(text->text(), GetParam().english ? "Start" : "开始");
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageTest,
                         ::testing::Values(LanguageCase{"Chinese", false}, LanguageCase{"English", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LanguageComponents, WithoutTheirImageOrTextTheyDoNothing) {
    testsupport::TestEngine te;
    GameObject* o = GameObject::create("bare");
    o->addComponent<ImageOflanguage>()->ENpic =
        engine::ui::Sprite(engine::Texture::fromPicture(engine::Picture(4, 4)));
    o->addComponent<LabelOflanguage>()->ENlabel = "x";
    // Both components start with nothing to act on: they must neither crash nor add the missing
    // Image themselves.
    te.steps(2);
    EXPECT_EQ(o->getComponent<engine::ui::Image>(), nullptr);
}

} // namespace
