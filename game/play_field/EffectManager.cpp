/*
 * Shows and hides the field's particle effects by switching the objects that hold them. Bursts
 * come from pools filled once in Awake, one per chain level, and a timed sequence per pool slot
 * hides each burst again. The dragonflies run by themselves: one sequence shows one, hides it,
 * rests and starts the next cycle. The other effects follow their callers' on and off calls and do
 * nothing when their pointer is null. OnDestroy stops the pending sequences, whose callbacks hold
 * raw pointers.
 */
#include "game/play_field/EffectManager.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "game/play_field/BlockController.h"

namespace GameScene {

namespace {
void setEffectActive(Engine::ParticleSystem* eff, bool active) {
    if (eff) eff->GetGameObject().SetActive(active);
}
}  // namespace

// Negative counts fall to level 0, so the result can index the burst arrays directly.
int EffectManager::BurstLevel(int32_t chainNum) {
    if (chainNum >= 2) return 2;
    return chainNum <= 0 ? 0 : 1;
}

void EffectManager::Awake() {
    createPool();
}

void EffectManager::Start() {
    effDragonflyOn();
    EffClearCtr(false);
    EffGoalBlock(false, nullptr);
}

void EffectManager::createPool() {
    if (poolCreated) return;
    poolCreated = true;
    const size_t num = effBlockPerfectNum > 0 ? static_cast<size_t>(effBlockPerfectNum) : 0;
    for (size_t level = 0; level < BURST_LEVELS; ++level) {
        effBlock[level].reserve(num);
        // One sequence per wanted copy. An instance without a particle system is left out of
        // effBlock, so that pool can be shorter than this list, but a pool index still finds its
        // sequence here.
        effBlockSeq[level].resize(num);
        if (!effBlockPerfectBase[level]) continue;
        for (size_t i = 0; i < num; ++i) {
            Engine::GameObject& obj = Engine::Instantiate(effBlockPerfectBase[level], EffectParent);
            obj.GetTransform().SetLocalPosition(Engine::Vector3::Zero());
            obj.GetTransform().SetLocalScale(Engine::Vector3::One());
            obj.SetActive(false);
            if (auto* ps = obj.GetComponentInChildren<Engine::ParticleSystem>(true))
                effBlock[level].push_back(ps);
        }
    }
}

void EffectManager::EffBlockJustAppear(Engine::Vector3 setPos, int32_t chainNum) {
    const size_t level = static_cast<size_t>(BurstLevel(chainNum));
    std::vector<Engine::ParticleSystem*>& pool = effBlock[level];
    int found = -1;
    // There is no break, so the last inactive slot wins: with slots 1 and 4 free, 4 is used.
    for (size_t i = 0; i < pool.size(); ++i)
        if (!pool[i]->GetGameObject().ActiveSelf()) found = static_cast<int>(i);
    if (found < 0) {
        Engine::Log::Warning("使用可能なBlockPerfectエフェクトがありませんでした");
        return;
    }
    Engine::ParticleSystem* eff = pool[static_cast<size_t>(found)];
    eff->GetTransform().SetPosition(setPos);
    eff->GetGameObject().SetActive(true);
    eff->Play();
    Engine::Sequence& seq = effBlockSeq[level][static_cast<size_t>(found)];
    // The slot may still hold the sequence of an earlier burst, whose callback must not hide the
    // new one early.
    seq.Kill();
    seq = Engine::Sequence::Create().AppendInterval(BURST_TIME).AppendCallback([eff] {
        eff->GetGameObject().SetActive(false);
    });
}

void EffectManager::EffBgStarlineAppear(bool isActive) {
    if (!effBgStarline) return;
    Engine::GameObject& obj = effBgStarline->GetGameObject();
    if (!isActive) {
        obj.SetActive(false);
        return;
    }
    // A streak already running is left as it is.
    if (obj.ActiveSelf()) return;
    obj.SetActive(true);
    effBgStarline->Play();
}

void EffectManager::EffGoalBlock(bool isActive, const BlockController* bCtr) {
    if (!effGoalBlock) return;
    setEffectActive(effGoalBlock, isActive);
    if (!isActive) return;
    effGoalBlock->Play();
    // Without a block the marker plays wherever it was last put.
    if (bCtr)
        effGoalBlock->GetTransform().SetPosition(bCtr->BasePos() +
                                                 Engine::Vector3{0, GOAL_MARK_Y, 0});
}

void EffectManager::EffClearCtr(bool isActive) {
    if (!effClear) return;
    setEffectActive(effClear, isActive);
    if (isActive) effClear->Play();
}

void EffectManager::effDragonflyOn() {
    dragonflySeq.Kill();
    // Only 0 and 1 match a slot of the array; a higher result, or a null slot, gives a cycle with
    // no dragonfly.
    const int r = Engine::Random::Range(0, 4);
    dragonflyShown = -1;
    if (r < static_cast<int>(effBgDragonfly.size()) && effBgDragonfly[static_cast<size_t>(r)]) {
        Engine::ParticleSystem* fly = effBgDragonfly[static_cast<size_t>(r)];
        fly->GetGameObject().SetActive(true);
        fly->Play();
        dragonflyShown = r;
    }
    // With the default interval of 6 s the spread is 1.5, so a cycle lasts 4.5 to 7.5 s before the
    // 0.5 s rest.
    const float spread = dragonflyInterval * 0.25f;
    const float d = Engine::Random::Range(-spread, spread);
    dragonflySeq = Engine::Sequence::Create()
                       .AppendInterval(dragonflyInterval + d)
                       .AppendCallback([this] { dragonflyOff(); })
                       .AppendInterval(DRAGONFLY_REST)
                       .AppendCallback([this] { effDragonflyOn(); });
}

void EffectManager::dragonflyOff() {
    if (dragonflyShown >= 0)
        setEffectActive(effBgDragonfly[static_cast<size_t>(dragonflyShown)], false);
    dragonflyShown = -1;
}

void EffectManager::OnDestroy() {
    dragonflySeq.Kill();
    for (auto& level : effBlockSeq)
        for (Engine::Sequence& s : level) s.Kill();
}

}  // namespace GameScene
