/*
 * The outcome is drawn before anything moves: Spin picks the reward, and SpinRoutine turns it into
 * reel stops, steps the reels frame by frame, waits a moment and pays. isSpining stays set until
 * the frame after the payout, so another ball cannot replace rewardType and rewardNum before they
 * are paid. The light blinks in a routine of its own, which SpinRoutine starts and stops.
 */
#include "plinko/PlinkoSlots.h"

#include "engine/audio/AudioPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/resources/FieldReader.h"
#include "engine/resources/SpriteAtlas.h"
#include "engine/ui/Image.h"
#include "reward_layer/MG_Manager.h"
#include "reward_layer/MG_UIManager.h"
#include "reward_layer/MG_UI_Other/MG_SlotsPayout.h"
#include "reward_layer/MG_UI_Other/MG_SlotsReelTable.h"

namespace Plinko {

using VevozuVuzeve::MG_Manager;
using VevozuVuzeve::UI::MG_SlotsReelTable;

void PlinkoSlots::load_fields(engine::FieldReader& fields) {
    img_L = fields.get_component<engine::Image>("img_L");
    img_M = fields.get_component<engine::Image>("img_M");
    img_R = fields.get_component<engine::Image>("img_R");
    img_Light = fields.get_component<engine::Image>("img_Light");
}

void PlinkoSlots::on_created() {
    mutiplesIndex = 0;
    // Replaces the 0.25 default; both the rest picture and the spin's final stops use this offset.
    finalOffsetX = 0;
    if (auto* ui = VevozuVuzeve::UI::MG_UIManager::Instance)
        slotsSA = ui->GetSpriteAtlas(2);
    if (slotsSA) {
        sp_LightA = slotsSA->get_sprite("MG_Sprite_Slots_LightA");
        sp_LightB = slotsSA->get_sprite("MG_Sprite_Slots_LightB");
    }
}

void PlinkoSlots::OnEnter() {
    VevozuVuzeve::UI::MG_SlotReels::ShowAll({img_L, img_M, img_R}, MG_SlotsReelTable::SevenOffset, finalOffsetX);
}

void PlinkoSlots::Spin() {
    // Comes before the check, so the click is played for a refused spin too.
    MG_Manager::Play_ButtonClick();
    if (isSpining)
        return;
    isSpining = true;
    // With index 0, as set in on_created, the stake is 1 * 1000 = 1000. The index must stay within
    // 0 to 5, the range of the table.
    const int useNum = mutiples[static_cast<std::size_t>(mutiplesIndex)] * baseNum;
    rewardType = MG_Manager::Instance ? MG_Manager::Instance->Random_SlotsReward(useNum, rewardNum) : RewardType::Null;
    start_routine(SpinRoutine());
}

engine::Routine PlinkoSlots::SpinRoutine() {
    auto* manager = MG_Manager::Instance;
    if (manager) {
        manager->SendAdjustSlotsEvent();
        // Balls still falling can spin the strip while another game is on screen: the lock is
        // taken only when it is free, and released only by the spin that took it.
        m_tookLock = manager->canChangeGame;
        if (m_tookLock)
            manager->canChangeGame = false;
    }
    auto stops = MG_SlotsReelTable::StopsFor(rewardType);
    // A reward without stops in the reel table is shown as a loss, with stops picked from the
    // table's offsets.
    if (!stops) {
        const auto offsets = MG_SlotsReelTable::Offsets();
        stops = VevozuVuzeve::UI::MG_SlotReels::PickLossStops(offsets);
    }
    m_reels.Start({img_L, img_M, img_R}, *stops, finalOffsetX, "PlinkoSlots");
    m_lightA = false;
    m_light = start_routine(AutoShiningLight());
    m_spinSound = MG_Manager::Play_SpinSlots();
    co_await engine::next_frame();
    // Stepped with unscaled time, so the game's time scale does not change the speed of the reels.
    while (!m_reels.Step(engine::time().unscaled_delta_time()))
        co_await engine::next_frame();
    if (m_spinSound)
        m_spinSound->stop();
    m_spinSound = nullptr;
    co_await engine::wait_seconds(engine::time().time_scale() * 0.5);
    // The light loop never ends by itself, so it has to be stopped through its handle.
    stop_routine(m_light);
    Pay();
    co_await engine::next_frame();
    isSpining = false;
    if (m_tookLock && MG_Manager::Instance)
        MG_Manager::Instance->canChangeGame = true;
    m_tookLock = false;
}

void PlinkoSlots::Pay() {
    // Counted even when there is no manager and nothing is paid.
    ++m_paid;
    if (auto* manager = MG_Manager::Instance)
        VevozuVuzeve::UI::MG_SlotsPayout::Pay(*manager, rewardType, rewardNum);
}

engine::Routine PlinkoSlots::AutoShiningLight() {
    const double every = engine::time().time_scale() * 0.1;
    while (true) {
        co_await engine::wait_seconds(every);
        // SpinRoutine sets the flag to false first, so the first change shows sp_LightA.
        m_lightA = !m_lightA;
        if (img_Light)
            img_Light->set_sprite(m_lightA ? sp_LightA : sp_LightB);
    }
}

} // namespace Plinko
