#include "reward_layer/MG_UI_Panel/MG_Pop_FlyReward.h"
#include "framework/Random.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/resources/FieldReader.h"
#include "engine/resources/SpriteAtlas.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "reward_layer/MG_Manager.h"
#include "reward_layer/MG_PopPanelType.h"
#include "reward_layer/MG_UIManager.h"

#include <algorithm>
#include <string>

namespace VevozuVuzeve::UI {

namespace {

constexpr engine::Color kHidden{0, 0, 0, 0};

float Unscaled() {
    return engine::time().unscaled_delta_time();
}

} // namespace

void MG_Pop_FlyReward::load_fields(engine::FieldReader& fields) {
    READ_FIELD(fields, go_FlyOne);
    if (go_FlyOne && !go_FlyOne->get_component<engine::Image>())
        fields.report("go_FlyOne", "the template icon needs an Image");
}

void MG_Pop_FlyReward::on_created() {
    canvasGroup = node()->get_component<engine::CanvasGroup>();
    if (!canvasGroup)
        engine::log_error("Create MG_Pop_FlyReward Error : '{}' has no CanvasGroup; flights will not show "
                          "and will not block touches.",
                          node()->name());
    SetShown(false);
    // The world is the 1080-unit-wide canvas, so a tenth of the screen is a tenth of the canvas.
    f_OffsetX_EachPart = engine::kCanvasWidth * 0.1f;
    if (go_FlyOne) {
        list_allFly.push_back(go_FlyOne);
        list_allFlyImage.push_back(go_FlyOne->get_component<engine::Image>());
        list_allFlyImage.back()->set_color(kHidden);
    } else {
        engine::log_error("Create MG_Pop_FlyReward Error : no go_FlyOne template icon; flights draw nothing.");
    }
}

void MG_Pop_FlyReward::Init() {
    MG_UIManager* ui = MG_UIManager::Instance;
    shopSA = ui ? ui->GetSpriteAtlas(static_cast<int>(MG_PopPanelType::ShopPanel)) : nullptr;
    if (!shopSA)
        engine::log_error("Init MG_Pop_FlyReward Error : the shop atlas is not available; icons stay hidden.");
}

void MG_Pop_FlyReward::FlyToTarget(engine::Vec3 startWorldPos, engine::Vec3 targetWorldPos, int num,
                                   MG_MenuFlyTarget _flyType, FlyCallback callback) {
    StartPos = startWorldPos;
    TargetPos = targetWorldPos;
    flyType = _flyType;
    flyNum = num;
    RandomSpawnPos();
    SetShown(true);
    // The cut-short flight's icons never arrive, so its remaining callbacks are never made.
    if (cor_fly)
        stop_routine(cor_fly);
    cor_fly = start_routine(StartMove(callback, ++m_flight));
    if (!cor_fly.valid()) {
        // The effect's object is switched off: nothing can be animated, but the menu must still
        // hear of every icon, or its counter would never show the gain.
        engine::log_warning("Fly MG_Pop_FlyReward Error : '{}' is inactive; the {} icon(s) land at once.",
                            node()->name(), flyNum);
        SetShown(false);
        for (int i = 0; i < flyNum && callback; ++i)
            callback(flyType);
    }
}

void MG_Pop_FlyReward::RandomSpawnPos() {
    list_allEndPos.clear();
    flyNum = std::clamp(flyNum, 0, maxFlyNum);
    while (static_cast<int>(list_allFly.size()) < flyNum && go_FlyOne)
        AddPooledIcon();
    flyNum = std::min(flyNum, static_cast<int>(list_allFly.size()));

    const float W = f_OffsetX_EachPart;
    std::vector<float> offsets;
    if (flyNum % 2 == 1) {
        offsets.push_back(0);
        for (int k = 1; k <= (flyNum - 1) / 2; ++k) {
            offsets.push_back(k * W);
            offsets.push_back(-k * W);
        }
    } else {
        offsets.push_back(W / 2);
        offsets.push_back(-W / 2);
        for (int k = 1; k <= (flyNum - 2) / 2; ++k) {
            offsets.push_back(W / 2 + k * W);
            offsets.push_back(-(W / 2 + k * W));
        }
    }

    const engine::Sprite* sprite = GetFlySprite(flyType);
    for (int i = 0; i < flyNum; ++i) {
        const int pick = Random::RandInt(0, static_cast<int>(offsets.size()));
        const float offset = offsets[static_cast<std::size_t>(pick)];
        offsets.erase(offsets.begin() + pick);
        list_allEndPos.push_back(StartPos + engine::Vec3{offset, 0, 0});
        // An icon without its picture would fly as a white square: it flies unseen instead.
        list_allFlyImage[i]->set_color(sprite ? engine::Color::white() : kHidden);
        list_allFlyImage[i]->set_sprite(sprite);
    }
    for (std::size_t i = static_cast<std::size_t>(flyNum); i < list_allFlyImage.size(); ++i)
        list_allFlyImage[i]->set_color(kHidden);
}

const engine::Sprite* MG_Pop_FlyReward::GetFlySprite(MG_MenuFlyTarget target) {
    if (auto found = dic_flytype_sp.find(target); found != dic_flytype_sp.end())
        return found->second;
    const std::string name = "MG_Sprite_Shop_" + ToName(target);
    if (!shopSA) {
        engine::log_warning("Get {} Error : MG_Pop_FlyReward has no shop atlas (Init not called?).", name);
        return nullptr;
    }
    const engine::Sprite* sprite = shopSA->get_sprite(name); // a missing one is logged by the atlas
    if (sprite)
        dic_flytype_sp[target] = sprite;
    return sprite;
}

void MG_Pop_FlyReward::AddPooledIcon() {
    engine::Node* parent = go_FlyOne->parent();
    engine::Node* copy = parent->create_child(go_FlyOne->name());
    copy->rect_transform() = go_FlyOne->rect_transform();
    copy->set_local_scale(go_FlyOne->local_scale());
    copy->set_local_rotation(go_FlyOne->local_rotation());
    copy->set_local_position(go_FlyOne->local_position());
    copy->set_active(go_FlyOne->active_self());

    const engine::Image* from = go_FlyOne->get_component<engine::Image>();
    auto* image = copy->add_component<engine::Image>();
    image->set_sprite(from->sprite());
    image->set_color(kHidden);
    image->set_tint(from->tint());
    image->set_mode(from->mode());
    image->set_preserve_aspect(from->preserve_aspect());
    image->set_raycast_target(from->raycast_target());

    list_allFly.push_back(copy);
    list_allFlyImage.push_back(image);
}

void MG_Pop_FlyReward::SetIconPositions(float t, float rise) {
    for (int i = 0; i < flyNum; ++i)
        list_allFly[i]->set_world_position(engine::lerp(StartPos, list_allEndPos[i], t) + engine::Vec3{0, rise, 0});
}

void MG_Pop_FlyReward::SetShown(bool shown) {
    if (!canvasGroup)
        return;
    canvasGroup->set_alpha(shown ? 1.0f : 0.0f);
    canvasGroup->set_blocks_raycasts(shown);
}

engine::Routine MG_Pop_FlyReward::StartMove(FlyCallback callback, std::uint64_t flight) {
    float s = 0;
    const float h = 50;
    SetIconPositions(0, 0);

    // Burst: out of the start along an arc that peaks h units up at s = 0.1. The arc is held to
    // its phase so that a long last frame cannot dip the icons below their spread.
    do {
        co_await engine::next_frame();
        s += Unscaled();
        const float t = std::clamp(5 * s, 0.0f, 1.0f);
        const float a = std::min(s, 0.2f) - 0.1f;
        SetIconPositions(t, h - 100 * h * a * a);
    } while (s <= 0.2f);

    SetIconPositions(1, 0);
    co_await engine::next_frame();

    // Bounce: a hop of 20 units peaking at s = 0.25.
    while (s <= 0.3f) {
        co_await engine::next_frame();
        s += Unscaled();
        const float a = std::min(s, 0.3f) - 0.25f;
        SetIconPositions(1, 20 - 8000 * a * a);
    }

    co_await engine::wait_seconds(0.5 * engine::time().time_scale());

    // Flight: icon i sets off 0.3 flight units after icon i - 1 and takes one unit to arrive.
    float f = 0;
    const float d = 0.3f;
    int a = 0;
    while (a <= flyNum - 1) {
        f += 5 * Unscaled();
        for (int i = a; i < flyNum; ++i) {
            const float p = f - d * i;
            if (p >= 1) {
                if (callback)
                    callback(flyType);
                if (flight != m_flight)
                    co_return; // the callback started another flight, which owns the icons now
                a = i + 1;
                list_allFlyImage[i]->set_color(kHidden);
                MG_Manager::Play_FlyOver();
            } else {
                list_allFly[i]->set_world_position(engine::lerp(list_allEndPos[i], TargetPos, std::clamp(p, 0.0f, 1.0f)));
            }
        }
        if (a > flyNum - 1)
            break;
        co_await engine::next_frame();
    }

    SetShown(false);
}

} // namespace VevozuVuzeve::UI
