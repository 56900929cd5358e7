// Units of the types without a "xiaoreng" part wear their side's colour on
// their "sideMark" part once the director gives them a side.
#include "content/battle/UnitTemplates.h"
#include "content/models/ModelKit.h"
#include "content/models/Soldiers.h"
#include "engine/core/Templates.h"
#include "engine/render/MeshRenderer.h"
#include "game/battle/roleProperties.h"
#include "engine/storage/DataPaths.h"
#include "engine/storage/Resources.h"
#include "game/data/soliderDataManager.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SideMark, FollowsTheSideTheUnitIsGiven) {
    testsupport::TestEngine t;
    testsupport::TempDir data;
    engine::storage::Resources::setRoot(LL_TEST_ASSETS);
    engine::storage::setPersistentDataPath(data.path().string());
    engine::GameObject::create("tables")->addComponent<soliderDataManager>();
    content::battle::registerUnitTemplates();
    for (int force = 0; force < 2; ++force) {
        for (int type = 4; type < content::models::kSoldierTypeCount; ++type) {
            const engine::Template* tpl =
                engine::Templates::find(std::string("solider/") + content::models::soldierName(type));
            ASSERT_NE(tpl, nullptr);
            engine::GameObject* unit = tpl->instantiate();
            // As the director does when it places a soldier.
            unit->addComponent<roleProperties>()->initProper(force, type, nullptr);
            t.steps(1);
            engine::GameObject* mark = unit->find("sideMark");
            ASSERT_NE(mark, nullptr) << type;
            auto* r = mark->getComponent<engine::MeshRenderer>();
            if (!r) r = mark->getComponentInChildren<engine::MeshRenderer>(true);
            ASSERT_NE(r, nullptr) << type;
            EXPECT_EQ(r->material(), content::models::sideMaterial(force)) << "type " << type << " force " << force;
        }
    }
}

} // namespace
