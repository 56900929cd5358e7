/*
 * Runs one battle from set-up to result. initData loads the stage and fills both energy bars, and
 * a delayed gameStart sets canClick, which gates refill, drawing and gameOver. Each frame the
 * pointer routine turns a drag into soldiers paid from Exp[0]; on fixed steps the enemy spends
 * Exp[1] in waves. Both paths end in setSoldier, which names and lists the units so that
 * removeDeath can find them again by name. gameOver clears canClick and hands over to the win or
 * lose branch, whose delayed call opens the result screens.
 */
#include "game/battle/gamePlayManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/physics/Physics.h"
#include "engine/random/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/time/Clock.h"
#include "engine/time/Tween.h"
#include "game/battle/playSceneManager.h"
#include "game/battle/roleProperties.h"
#include "game/battle_ui/playUIManager.h"
#include "game/battle_ui/boxUI.h"
#include "game/battle_ui/loseUI.h"
#include "game/core/EventCenter.h"
#include "game/core/GameObjectPool.h"
#include "game/data/LogiTool.h"
#include "game/data/checkDataManager.h"
#include "game/data/gameDataManager.h"
#include "game/data/soliderDataManager.h"
#include "game/menu/shareUI.h"
#include "game/platform/Nativebridge.h"
#include "game/tutorial/guideManager.h"
#include "game/units/aoeEffect.h"
#include "game/units/bulletPre.h"
#include "game/units/diedEffectPre.h"
#include "game/units/soldierControl.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// Returns null for a missing table or an index outside it. The pointer leads into the table's own
// vector, so use it at once and don't keep it across changes to the table.
const soliderAttribute* liveRecord(int index) {
    soliderDataManager* table = soliderDataManager::Instance.get();
    if (!table || index < 0 || static_cast<std::size_t>(index) >= table->data.size()) return nullptr;
    return &table->data[static_cast<std::size_t>(index)];
}

// The energy cost of one placement of a type (integer part of its EXP).
int costOf(int index) {
    // An EXP of 3.7 costs 3. A type without a record costs 0.
    const soliderAttribute* r = liveRecord(index);
    return r ? static_cast<int>(r->EXP) : 0;
}

bool isCloseRange(const std::string& atp) {
    return atp == "close" || atp == "close_aoe";
}

void removeFirstNamed(std::vector<engine::Ref<engine::GameObject>>& group, const std::string& name) {
    for (auto it = group.begin(); it != group.end(); ++it) {
        engine::GameObject* unit = it->get();
        if (unit && unit->name() == name) {
            // Erasing invalidates the iterator, so the loop must end here. One removal is enough
            // because setSoldier gives each unit its own number in the name.
            group.erase(it);
            return;
        }
    }
}

} // namespace

void gamePlayManager::awake() {}

void gamePlayManager::onEnable() {
    if (playSceneManager* registry = playSceneManager::Instance.get()) registry->gamePlayManager = this;
    // Paired with the removal in onDisable, so a disabled director gets no death events.
    EventCenter::AddListener<std::string>(EventType::SoldierDeath_toMain, this,
                                          &gamePlayManager::removeDeath);
}

void gamePlayManager::onDisable() {
    EventCenter::RemoveListener<std::string>(EventType::SoldierDeath_toMain, this,
                                             &gamePlayManager::removeDeath);
}

void gamePlayManager::start() {
    initData();
    GameObjectPool::initPool();
    if (bulletPre) GameObjectPool::WarmPool(bulletPre, 10, false);
    if (smokePre) GameObjectPool::WarmPool(smokePre, 10, false);
}

// ---------------------------------------------------------------------------
// Set-up and energy

void gamePlayManager::initData() {
    enemy_soldierGroup.clear();
    own_soldierGroup.clear();
    if (engine::Camera* cam = mainCamera.get()) {
        // outLine brings the camera back to this pose after every drawn line, so it must be read
        // before the first press moves the camera.
        initCameraPos = cam->transform().position();
        initCameraRota = cam->transform().eulerAngles();
    }

    // The stage of this battle; past the table a stage is made up.
    const checkDataManager* stages = checkDataManager::Instance.get();
    // The clamp comes before the cast because a negative value would become a huge index.
    const std::size_t type = static_cast<std::size_t>(std::max(gameDataManager::LevelType, 0));
    const int n = type < gameDataManager::Level.size() ? gameDataManager::Level[type] : 1;
    const checkDataOne* record = stages ? stages->findStage(n) : nullptr;
    if (record) {
        stage = *record;
    } else {
        stage = checkDataOne{};
        stage.upper = 7;
        stage.recover = 7;
        std::vector<int> pool{1, 2, 3, 4, 5, 6, 7, 8, 9};
        int* units[4] = {&stage.unit1, &stage.unit2, &stage.unit3, &stage.unit4};
        for (int* unit : units) {
            const int pick = engine::Random::shared().range(0, static_cast<int>(pool.size()));
            *unit = pool[static_cast<std::size_t>(pick)];
            // Taking each pick out of the pool keeps the four unit ids different from one another.
            pool.erase(pool.begin() + pick);
        }
    }

    canClick = false;
    over_ = false;
    Exp = {0, 0};
    ExpMax = {0, 0};
    add_Exp = {0, 0};
    add_Exp_baseNum = {0, 0};
    ExpMax[0] = LogiTool::getLevelExp(gameDataManager::limitLvL).exp;
    ExpMax[1] = LogiTool::getLevelExp(stage.upper).exp;
    // These are fixed steps per point, so a smaller number refills faster: 25 gives two points a
    // second at 50 steps a second.
    add_Exp[0] = LogiTool::getLevelExp(gameDataManager::rateLvL).recover;
    add_Exp[1] = LogiTool::getLevelExp(stage.recover).recover;
    Exp[0] = ExpMax[0];
    Exp[1] = ExpMax[1];

    enemyTypeGroup.clear();
    // Stage units are one-based with 0 for an unused place; the group holds zero-based type
    // indexes.
    for (int unit : {stage.unit1, stage.unit2, stage.unit3, stage.unit4})
        if (unit > 0) enemyTypeGroup.push_back(unit - 1);

    changeExp(0, Exp[0]);
    changeExp(1, Exp[1]);

    if (engine::GameObject* env = Environment.get()) {
        const std::size_t child = static_cast<std::size_t>(gameDataManager::LevelType + 1);
        if (engine::GameObject* theme = env->child(child)) theme->setActive(true);
    }

    invoke("gameStart", kStartDelay, [this] { gameStart(); });
}

void gamePlayManager::gameStart() {
    canClick = true;
}

void gamePlayManager::fixedUpdate() {
    energyStep();
    deployTest();
}

void gamePlayManager::energyStep() {
    if (!canClick) return;
    for (int side = 0; side < 2; ++side) {
        const auto s = static_cast<std::size_t>(side);
        // With add_Exp at 5, every fifth step yields a point. The count keeps running at full
        // energy, where min holds Exp at its maximum.
        add_Exp_baseNum[s] += 1;
        if (add_Exp_baseNum[s] >= add_Exp[s]) {
            add_Exp_baseNum[s] = 0;
            Exp[s] = std::min(Exp[s] + 1, ExpMax[s]);
            changeExp(side, Exp[s]);
        }
    }
}

void gamePlayManager::changeExp(int focre, int exp) {
    // Without a registry or battle interface the energy still counts and is just not shown.
    playSceneManager* registry = playSceneManager::Instance.get();
    if (!registry) return;
    if (playUIManager* ui = registry->playUI.get()) ui->changeExp(focre, exp);
}

// ---------------------------------------------------------------------------
// Placement by drawing

void gamePlayManager::update() {
    pointerRoutine();
}

void gamePlayManager::pointerRoutine() {
    if (!canClick) return;
    // Moving onto the interface ends the line, so a drag can't put soldiers down beneath it.
    if (LogiTool::IsTouchedUI()) {
        outLine();
        return;
    }
    engine::Camera* cam = mainCamera.get();
    const soliderAttribute* chosen = liveRecord(soliderChoiceID);
    const float cost = chosen ? chosen->EXP : 0.0f;
    // Gives no hit when there is no camera. The layer mask keeps units and other objects off the
    // ground layer from blocking the ray.
    auto castRay = [&]() -> std::optional<engine::RaycastHit> {
        if (!cam) return std::nullopt;
        return engine::Physics::raycastFromScreen(*cam, engine::Input::mousePosition(), kRayLength,
                                                  engine::layerMask(kGroundLayer));
    };

    if (engine::Input::mouseButtonDown(0)) {
        const auto hit = castRay();
        if (hit && chosen && cost <= static_cast<float>(Exp[0]) && hit->gameObject &&
            hit->gameObject->name() == "PlaneGround") {
            const glm::vec3 p = hit->point;
            if (engine::GameObject* trail = TrailingEffect.get()) {
                // The trail is moved while switched off and comes on again with the first dragged
                // point, so it doesn't start from where the last line ended.
                trail->setActive(false);
                trail->transform().setPosition({p.x, 0.1f, p.z});
            }
            // Clearing both first means that without a line template cloneLine stays empty, and
            // the drag below then places nothing further.
            cloneLine.reset();
            lineRender.reset();
            if (linePre) {
                engine::GameObject* line = linePre->instantiate(lineFrame.get());
                line->transform().setPosition(p);
                line->transform().setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
                cloneLine = line;
                lineRender = line->getComponentInChildren<engine::LineRenderer>(true);
                if (engine::LineRenderer* r = lineRender.get()) r->setPositionCount(0);
            }
            lineCount = 0;
            line_LastPos = p;
            soliderSet_LastPos = p;
            const glm::vec3 camPos = cam->transform().position();
            // Moves the camera 5% of the way towards the point on the x = 0 line at the pressed
            // depth. From (0, 20, -10) with p.z = 10 the target is (0, 19, -9).
            const glm::vec3 target = camPos + (glm::vec3(0.0f, 0.0f, p.z) - camPos) * 0.05f;
            engine::tween::move(&cam->gameObject(), target, 0.3f).ease(engine::Ease::OutExpo);
            // The press itself places soldiers, so a plain click works without any drag.
            linePutSoldier(p, true);
        }
    }

    if (engine::Input::mouseButton(0)) {
        const auto hit = castRay();
        if (hit) {
            // Energy is tested again on each held frame, so the line ends as soon as the next
            // placement can't be paid.
            if (!chosen || cost > static_cast<float>(Exp[0])) {
                outLine();
            } else if (cloneLine) {
                const glm::vec3 p = hit->point;
                // While the pointer is still on the press point, no line point is added.
                if (p == line_LastPos) return;
                lineCount += 1;
                if (engine::LineRenderer* r = lineRender.get()) {
                    r->setPositionCount(lineCount);
                    r->setPosition(lineCount - 1, {p.x, 0.1f, p.z});
                }
                if (engine::GameObject* trail = TrailingEffect.get()) {
                    trail->setActive(true);
                    trail->transform().setPosition({p.x, 0.1f, p.z});
                }
                linePutSoldier(p, false);
            }
        }
    }

    if (engine::Input::mouseButtonUp(0)) outLine();
}

void gamePlayManager::linePutSoldier(const glm::vec3& pos, bool firstHit) {
    const int cost = costOf(soliderChoiceID);
    if (firstHit) {
        setSoldier(pos, soliderChoiceID, 0);
        Exp[0] -= cost;
        changeExp(0, Exp[0]);
        soliderSet_LastPos = pos;
        return;
    }
    const float d = glm::distance(soliderSet_LastPos, pos);
    // The last placement point stays put on short moves, so slow dragging adds up until it is more
    // than 0.5 away.
    if (d <= 0.5f) return;
    // About one placement per half unit: a move from x = 0 to x = 2 gives n = 4 and the points 2,
    // 1.5, 1 and 0.5. The anchor is left out because it already has its soldiers.
    const int n = std::max(1, static_cast<int>(2.0f * d));
    const glm::vec3 anchor = soliderSet_LastPos;
    for (int i = 0; i < n; ++i) {
        const glm::vec3 point = pos + (anchor - pos) / static_cast<float>(n) * static_cast<float>(i);
        setSoldier(point, soliderChoiceID, 0);
        // Held at 0 because the caller checked the energy for one placement, while a fast move can
        // bring several.
        Exp[0] = std::max(Exp[0] - cost, 0);
        changeExp(0, Exp[0]);
    }
    soliderSet_LastPos = pos;
}

// Puts down two units per call, 0.1 apart in depth, for both sides. It takes no energy:
// linePutSoldier and arryEnemy charge the cost once per call. An unknown type or a missing
// template places nothing.
void gamePlayManager::setSoldier(const glm::vec3& pos, int soliderID, int force) {
    soliderDataManager* table = soliderDataManager::Instance.get();
    if (!table || soliderID < 0 || static_cast<std::size_t>(soliderID) >= table->soldierPreArry.size())
        return;
    const engine::Template* prefab = table->soldierPreArry[static_cast<std::size_t>(soliderID)];
    if (!prefab) return;
    for (int k = 0; k < 2; ++k) {
        engine::GameObject* unit = prefab->instantiate(soldierFrame.get());
        unit->transform().setPosition({pos.x, 0.1f, pos.z + 0.1f * static_cast<float>(k)});
        unit->transform().setLocalEulerAngles({0.0f, 180.0f * static_cast<float>(force), 0.0f});
        (force == 1 ? enemy_soldierGroup : own_soldierGroup).emplace_back(unit);
        soliderAllNum += 1;
        // The running number makes the name unique, and removeDeath depends on that.
        unit->setName(prefab->name() + "_" + std::to_string(soliderAllNum));
        roleProperties* role = unit->addComponent<roleProperties>();
        role->initProper(force, soliderID, this);
        // Comes last, when the unit already has its name, side and initialised roleProperties.
        if (auto* control = unit->getComponent<soldierControl>()) control->initNewComponent();
    }
}

// Ends the line, if there is one, and sends the camera home. It is also called with no line, for
// instance on every frame over the interface, and then only the camera part runs.
void gamePlayManager::outLine() {
    if (engine::Camera* cam = mainCamera.get()) {
        engine::GameObject* camObj = &cam->gameObject();
        // The zoom started by the press may still be running and would pull against the way back.
        engine::tween::killTweensOf(camObj);
        engine::tween::move(camObj, initCameraPos, 0.2f).ease(engine::Ease::InExpo);
        engine::tween::rotate(camObj, initCameraRota, 0.2f).ease(engine::Ease::InExpo);
    }
    engine::GameObject* line = cloneLine.get();
    if (!line) return;
    engine::Ref<engine::LineRenderer> renderer = lineRender;
    // The members are cleared before the fade, so later drag frames stop drawing and a new press
    // can start its own line while this one fades.
    cloneLine.reset();
    lineRender.reset();
    if (engine::LineRenderer* r = renderer.get()) {
        const glm::vec4 c = r->startColor();
        // Alpha falls evenly from 3 to 0 in 2 s, so it drops below 1 only after about 1.33 s and
        // the visible fade fills the rest.
        engine::tween::value(line, glm::vec4(c.r, c.g, c.b, 3.0f), glm::vec4(c.r, c.g, c.b, 0.0f), 2.0f,
                             [renderer](const glm::vec4& v) {
                                 // The callback holds a Ref and checks it each time, since the
                                 // line may be gone before the fade ends.
                                 if (engine::LineRenderer* lr = renderer.get()) {
                                     lr->setStartColor(v);
                                     lr->setEndColor(v);
                                 }
                             })
            .ease(engine::Ease::Linear)
            .onComplete([ref = engine::Ref<engine::GameObject>(line)] {
                if (engine::GameObject* l = ref.get()) engine::destroy(l, 0.1f);
            });
    } else {
        engine::destroy(line, 0.1f);
    }
    // The tutorial's drawing step is done once a line has put soldiers down.
    if (guideManager::currentTap() == guideManager::guideTap::tap_2_huaDong && !own_soldierGroup.empty())
        EventCenter::Broadcast(EventType::GuideComplete, guideManager::guideTap::tap_2_huaDong);
}

// ---------------------------------------------------------------------------
// Enemy deployment

void gamePlayManager::deployTest() {
    // Waits for half of the maximum, in whole numbers: with 101 the threshold is 50. canClick is
    // not consulted here.
    if (Exp[1] >= ExpMax[1] / 2) arryEnemy();
}

// Spends the enemy's energy on as many full sets of its types as it can, then gives the remainder
// out in group order, one extra per type. With costs 3, 5, 4 and 32 energy, d = 2 and r = 8; the
// first two types get a third placement and the last stays at 2, which uses 9 + 15 + 8 = 32.
void gamePlayManager::arryEnemy() {
    int sum = 0;
    for (int k : enemyTypeGroup)
        sum += costOf(k);
    const int energy = Exp[1];
    // A sum of 0, from an empty group or types without cost, must not reach the division.
    const int d = sum > 0 ? energy / sum : 0;
    int r = sum > 0 ? energy % sum : energy;

    std::vector<int> counts(enemyTypeGroup.size(), 0);
    float wClose = 0.0f;
    float wLong = 0.0f;
    for (std::size_t k = 0; k < enemyTypeGroup.size(); ++k) {
        const int cost = costOf(enemyTypeGroup[k]);
        counts[k] = d;
        if (r >= cost) {
            counts[k] = d + 1;
            r -= cost;
        }
        const soliderAttribute* rec = liveRecord(enemyTypeGroup[k]);
        if (!rec) continue;
        (isCloseRange(rec->ATP) ? wClose : wLong) += rec->AREA * static_cast<float>(counts[k]);
    }

    // Each row is filled from high x to low x, stepping by AREA. Two close placements with AREA 2
    // make wClose 4 and stand at x = 2 and x = 0. Close and long types keep separate cursors
    // because they stand in separate rows.
    float g = wClose;
    float h = wLong;
    for (std::size_t k = 0; k < enemyTypeGroup.size(); ++k) {
        const int typeIndex = enemyTypeGroup[k];
        const soliderAttribute* rec = liveRecord(typeIndex);
        if (!rec) continue;
        const int cost = costOf(typeIndex);
        for (int l = 0; l < counts[k]; ++l) {
            glm::vec3 place{0.0f};
            if (isCloseRange(rec->ATP)) {
                place = {g - wClose * 0.5f, 0.0f, kClosePosZ};
                g -= rec->AREA;
            } else {
                place = {h - wLong * 0.5f, 0.0f, kLongPosZ};
                h -= rec->AREA;
            }
            // Staggers the wave: the third placement of the third type comes after 0.4 + 0.2 = 0.6
            // s.
            const float delay = static_cast<float>(k) * 0.2f + static_cast<float>(l) * 0.1f;
            // place and typeIndex are captured by value because the loop has moved on when the
            // call runs.
            invoke("setSoldier", delay, [this, place, typeIndex] { setSoldier(place, typeIndex, 1); });
            // Paid when scheduled, not when placed, so the next deployment test doesn't spend the
            // same energy again.
            Exp[1] -= cost;
        }
    }
    changeExp(1, Exp[1]);
}

// ---------------------------------------------------------------------------
// Launches for the units

void gamePlayManager::setBullet(const glm::vec3& pos, engine::GameObject* actGoal, int force,
                                const soliderAttribute& role) {
    bulletPre::launch(bulletPre, soldierFrame.get(), pos, actGoal, force, role);
}

void gamePlayManager::setAoeBullet(const glm::vec3& pos) {
    aoeEffect::launch(aoeBulletPre, soldierFrame.get(), pos);
}

void gamePlayManager::setDeadSmoke(const glm::vec3& pos, int force) {
    diedEffectPre::launch(smokePre, soldierFrame.get(), pos, force);
}

// ---------------------------------------------------------------------------
// Battle end

void gamePlayManager::removeDeath(const std::string& theName) {
    // The event carries only a name, not a side, so both lists are searched.
    removeFirstNamed(enemy_soldierGroup, theName);
    removeFirstNamed(own_soldierGroup, theName);
}

// force is the side whose leader fell: 0 means the player lost, any other value a win.
void gamePlayManager::gameOver(int force) {
    // Lets the battle end only once: a second leader falling during the result delay is ignored,
    // as is a call before gameStart.
    if (!canClick) return;
    Nativebridge::Instance()->VibrateLong();
    engine::Time::setTimeScale(0.5f);
    // Listeners run while canClick is still true and isOver() still false.
    EventCenter::Broadcast(EventType::GameOver, force);
    canClick = false;
    over_ = true;
    Nativebridge::Instance()->StopRecord();
    engine::GameObject* focus = nullptr;
    if (force != 0) {
        focus = enemy_leader.get();
        gameWin();
    } else {
        focus = own_leader.get();
        gameLose();
    }
    engine::Camera* cam = mainCamera.get();
    if (cam && focus) {
        const glm::vec3 camPos = cam->transform().position();
        const glm::vec3 focusPos = focus->transform().position();
        engine::tween::lookAt(&cam->gameObject(), focusPos, 0.3f);
        // Stops halfway to the fallen leader while the other tween turns the camera towards it.
        engine::tween::move(&cam->gameObject(), camPos + (focusPos - camPos) * 0.5f, 0.3f);
    }
}

void gamePlayManager::gameWin() {
    const std::size_t type = static_cast<std::size_t>(std::max(gameDataManager::LevelType, 0));
    // Progress is raised and saved before the delay, so the win counts even if the player leaves
    // before the result screens.
    if (type < gameDataManager::Level.size()) gameDataManager::Level[type] += 1;
    gameDataManager::saveData();
    // The share screen takes its picture of this frame (on the mini-game host only).
    playSceneManager* registry = playSceneManager::Instance.get();
    if (registry)
        if (::shareUI* share = registry->shareUI.get()) share->setShotPic();
    invoke("result", kResultDelay, [this] {
        // Ends the slow motion that gameOver started, before the screens open.
        engine::Time::setTimeScale(1.0f);
        if (engine::GameObject* panel = blackPanel.get()) panel->setActive(true);
        engine::log::write("battle won: result screens open");
        // The mini-game host shows the share screen first, whose closing opens
        // the chest screen; elsewhere the chest screen opens at once. Closing
        // the chest screen opens the win screen.
        if (playSceneManager* reg = playSceneManager::Instance.get()) {
            if (Nativebridge::Instance()->platform == Platforms::TT) {
                if (::shareUI* share = reg->shareUI.get()) share->showShareUI();
            } else if (::boxUI* box = reg->boxUI.get()) {
                box->showBoxUI();
            }
        }
        // Tested first because calling an empty std::function throws. It runs after the screens
        // have been told to open.
        if (onResult) onResult(true);
    });
}

// Unlike a win, a loss changes no level and saves nothing; it only waits, restores the time scale
// and opens the lose screen.
void gamePlayManager::gameLose() {
    invoke("result", kResultDelay, [this] {
        if (engine::GameObject* panel = blackPanel.get()) panel->setActive(true);
        engine::Time::setTimeScale(1.0f);
        engine::log::write("battle lost: result screens open");
        if (playSceneManager* reg = playSceneManager::Instance.get())
            if (::loseUI* lose = reg->loseUI.get()) lose->showLoseUI();
        if (onResult) onResult(false);
    });
}
