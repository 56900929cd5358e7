// Cost of placing the hit-point bars over the units once a frame: each bar
// projects its unit's anchor through the battle camera, moves to that point
// of its layer and shows the unit's share of its base hit points, as
// soliderHpUI does in the game. The units move a little every frame, as they
// do while they fight, and one in 25 takes a hit.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/battle/roleProperties.h"
#include "game/data/soliderDataManager.h"
#include "game/units/soliderHpUI.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace engine;

GameObject* stretched(const char* name, GameObject* parent) {
    GameObject* o = GameObject::create(name, parent);
    RectTransform& rt = o->rectTransform();
    rt.anchorMin = {0.0f, 0.0f};
    rt.anchorMax = {1.0f, 1.0f};
    rt.sizeDelta = {0.0f, 0.0f};
    return o;
}

void BM_PlaceBars(benchmark::State& state) {
    Engine engine;
    GameObject* camObj = GameObject::create("Main Camera");
    camObj->transform().setPosition({0.0f, 34.0f, -36.0f});
    camObj->transform().lookAt({0.0f, 0.0f, -6.5f});
    Camera* camera = camObj->addComponent<Camera>();
    camera->setFieldOfView(50.0f);
    camera->setAsMain();

    GameObject* canvasObj = GameObject::create("Canvas");
    canvasObj->addComponent<ui::Canvas>();
    GameObject* layer = stretched("HpFrame", stretched("Mask", canvasObj));

    // The base table without loading anything: the manager never wakes.
    GameObject* dataObj = GameObject::create("data");
    dataObj->setActive(false);
    auto* data = dataObj->addComponent<soliderDataManager>();
    soliderAttribute base;
    base.ID = 1;
    base.HP = 200;
    data->initData = {base};
    soliderDataManager::Instance = data;

    const int count = static_cast<int>(state.range(0));
    std::vector<GameObject*> units;
    std::vector<roleProperties*> records;
    std::vector<soliderHpUI*> bars;
    for (int i = 0; i < count; ++i) {
        GameObject* unit = GameObject::create("unit");
        unit->transform().setPosition(
            {static_cast<float>(i % 40) * 0.6f - 12.0f, 0.0f, static_cast<float>(i / 40) * 0.6f - 10.0f});
        GameObject::create("HpProGrass", GameObject::create("model", unit))
            ->transform()
            .setLocalPosition({0, 2, 0});
        auto* record = unit->addComponent<roleProperties>();
        record->Attribute = base;
        record->Attribute.HP = 100.0f + static_cast<float>(i % 5) * 20.0f;
        records.push_back(record);
        GameObject* bar = GameObject::create("bar", layer);
        bar->rectTransform().sizeDelta = {60.0f, 9.0f};
        for (const char* side : {"own", "enemy"}) {
            GameObject* fill = GameObject::create("fill", GameObject::create(side, bar));
            fill->rectTransform().sizeDelta = {56.0f, 6.0f};
            fill->addComponent<ui::Image>()->setType(ui::Image::Type::Filled);
        }
        auto* ui = bar->addComponent<soliderHpUI>();
        ui->initComponent(unit, camera, i % 2);
        units.push_back(unit);
        bars.push_back(ui);
    }
    float step = 0.01f;
    std::size_t hit = 0;
    for (auto _ : state) {
        for (GameObject* unit : units)
            unit->transform().setLocalPosition(unit->transform().localPosition() +
                                               glm::vec3(step, 0.0f, 0.0f));
        step = -step;
        for (std::size_t k = 0; k < records.size() / 25 + 1; ++k, hit = (hit + 7) % records.size())
            records[hit]->Attribute.HP -= 0.5f;
        for (soliderHpUI* bar : bars)
            bar->freshPos();
    }
    state.SetItemsProcessed(state.iterations() * count);
    soliderDataManager::Instance.reset();
}
BENCHMARK(BM_PlaceBars)->Arg(250)->Arg(2000);

} // namespace
