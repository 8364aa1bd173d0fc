// The burst of reward icons that springs out of a reward, bounces, pauses and then flies icon by
// icon to a counter of the menu. Only the menu starts flights; the menu's callback refreshes the
// counters, the effect itself changes nothing but the picture.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "reward_layer/MG_MenuFlyTarget.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace engine {
class CanvasGroup;
class Image;
class Node;
class SpriteAtlas;
struct Sprite;
} // namespace engine

namespace VevozuVuzeve::UI {

class MG_Pop_FlyReward : public engine::Component {
public:
    using FlyCallback = std::function<void(MG_MenuFlyTarget)>;

    static constexpr int maxFlyNum = 8;

    engine::CanvasGroup* canvasGroup = nullptr; // the node's own; blocks touches while a flight runs
    const engine::SpriteAtlas* shopSA = nullptr;
    std::map<MG_MenuFlyTarget, const engine::Sprite*> dic_flytype_sp;
    engine::Vec3 StartPos;
    engine::Vec3 TargetPos;
    MG_MenuFlyTarget flyType = MG_MenuFlyTarget::OneGold;
    int flyNum = 0;
    engine::RoutineHandle cor_fly;
    engine::Node* go_FlyOne = nullptr; // the template icon, also the first pooled one
    std::vector<engine::Node*> list_allFly;
    std::vector<engine::Image*> list_allFlyImage;
    std::vector<engine::Vec3> list_allEndPos;
    float f_OffsetX_EachPart = 0;

    void load_fields(engine::FieldReader& fields) override;
    void on_created() override;

    // Takes the shop atlas, the source of the icon sprites. Called once when loading ends.
    virtual void Init();
    // Starts a flight of num icons (at most maxFlyNum are drawn); callback(flyType) runs once for
    // every icon that arrives. A running flight is cut short and its remaining icons report nothing.
    virtual void FlyToTarget(engine::Vec3 startWorldPos, engine::Vec3 targetWorldPos, int num,
                             MG_MenuFlyTarget flyType, FlyCallback callback);

    // True from the start of a flight until its last icon has arrived.
    bool IsFlying() const { return cor_fly.is_running(); }

private:
    void RandomSpawnPos();
    const engine::Sprite* GetFlySprite(MG_MenuFlyTarget target);
    // A copy of go_FlyOne beside it, added to the pool.
    void AddPooledIcon();
    void SetIconPositions(float t, float rise);
    void SetShown(bool shown);
    [[nodiscard]] engine::Routine StartMove(FlyCallback callback, std::uint64_t flight);

    std::uint64_t m_flight = 0; // counts flights, so a cut-short one notices it has been replaced
};

} // namespace VevozuVuzeve::UI
