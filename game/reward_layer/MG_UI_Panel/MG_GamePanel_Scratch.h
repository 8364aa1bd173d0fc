// Scratch cards: a target symbol at the top and nine covered fields. The player rubs the coating
// off with a finger; once the finger has passed seven of the nine fields the coating fades, the
// prize printed on the card is paid through a reward pop-up, a ticket is spent and a new card is
// dealt when the pop-up closes. Every fifth card locks the game for an hour (a video lifts it),
// and without tickets a video grants one. The panel is hidden by its canvas group, so the lock
// countdown keeps running while another game is shown.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "reward_layer/MG_UI_Other/MG_ScratchCoating.h"
#include "reward_layer/MG_UI_Panel/MG_PanelRefreshHooks.h"
#include "reward_layer/MG_UI_Panel/MG_UIBase.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Button;
class Image;
class Node;
class SpriteAtlas;
class Text;
struct Sprite;
} // namespace engine

namespace VevozuVuzeve::UI {

class MG_GamePanel_Scratch : public MG_UIBase, public MG_ScratchPanelHooks {
public:
    static constexpr int CardSpriteCount = 10;
    static constexpr int FieldCount = 9;
    static constexpr const char* Mat_Alpha_Key = "_Alpha";
    // A field counts as scratched when the finger passes closer than this to its centre.
    static constexpr float RevealDistance = 130.0f;
    // The card finishes when at most this many fields are left untouched.
    static constexpr int FieldsLeftToFinish = 2;
    static constexpr int CardsPerLock = 5;

    // Stored field values (ScratchCardIndexs).
    static constexpr int GoldPrize = -1;
    static constexpr int CashPrize = -2;
    static constexpr int SSSField = -3;
    static constexpr int NormalBase = 10; // 10..19: ordinary symbol value - 10

    // --- Layout references ---
    std::array<engine::Image*, FieldCount> img_Cards{};
    std::array<engine::Node*, FieldCount> trans_Cards{};
    engine::Image* img_TargetCard = nullptr;
    engine::Image* img_BigPrizeIcon = nullptr;
    engine::Image* img_SpecialRewardIcon = nullptr;
    engine::Image* img_Mask = nullptr;
    engine::Node* trans_Handle = nullptr;
    engine::Node* rect_Mask = nullptr;
    float f_halfH = 0;
    float f_halfW = 0;
    engine::Button* btn_AD = nullptr;
    engine::Node* go_AddToken = nullptr;
    engine::Node* go_Lock = nullptr;
    engine::Node* go_SpecialRewardCard = nullptr;
    engine::Text* text_RewardNum = nullptr;
    engine::Text* text_BigPrizeNum = nullptr;
    engine::Text* text_LockDes = nullptr;
    engine::Text* text_btn = nullptr;
    engine::Text* text_LockTime = nullptr;
    engine::Text* text_ScratchTicketNum = nullptr;

    std::map<int, const engine::Sprite*> dic_index_TargetCard;
    std::map<int, const engine::Sprite*> dic_index_NormalCard;
    std::array<int, FieldCount> cardsIndex{};
    const engine::SpriteAtlas* scratchAtlas = nullptr;
    const engine::SpriteAtlas* shopAtlas = nullptr;
    const engine::SpriteAtlas* menuAtlas = nullptr;
    const engine::Sprite* sp_sss = nullptr;
    const engine::Sprite* sp_gold = nullptr;
    const engine::Sprite* sp_cash = nullptr;
    const engine::Sprite* sp_dollar = nullptr;

    // --- Run-time state ---
    int rewardNum = 0;
    int rewardType = 0;
    int clickTime = 0;
    bool isLock = false;
    bool isNoTicket = false;
    engine::Vec2 lastPos;
    bool isClearing = false;
    std::vector<int> trans_UnShow; // indexes of the fields the finger has not passed yet
    bool notTouch = true;
    bool hasRefesh = false;

    void load_fields(engine::FieldReader& fields) override;
    void on_created() override;

    engine::Routine OnEnter() override;
    void OnPause() override {}
    void OnResume() override;
    engine::Routine OnExit() override;

    // From the coating (MG_GamePanel_Scratch_Mask), with canvas positions.
    void StartBrush(engine::Vec2 pos);
    void SetBrushPos(engine::Vec2 pos);
    void EndBrush(engine::Vec2 pos);

    void UpdateScratchTicketNumText() override;
    void OnAdButtonClick();
    void OnTicketAdCallback();
    void OnLockAdCallback();
    void OnPopAdCallback();

    void StartAwake();
    void RandomCards();
    void OnRefresh();
    void CheckWehtherLock();
    void CheckWetherNoTickets();
    const engine::Sprite* GetTargetSprite(int index);
    const engine::Sprite* GetNormalSprite(int index);
    void CheckAllCardShowWithPoint(engine::Vec2 pos);
    void CheckAllCardShow(engine::Vec2 pos);
    // The shortest distance from a point to the segment between two points (a point when they
    // are the same); level and upright strokes included.
    static float DistancePoint2Line(engine::Vec2 point, engine::Vec2 linePoint1, engine::Vec2 linePoint2);
    // The text shown for a stored jackpot number.
    static std::string BigPrizeText(int bigPrizeNum);
    // Whether a stored card can be shown: nine values, each a known kind, matching fields equal
    // to the target symbol.
    static bool IsValidCard(const std::vector<int>& values, int target);

    // The field's centre in canvas units.
    engine::Vec2 FieldCenter(int index) const;
    const MG_ScratchCoating& Coating() const { return m_coating; }

private:
    [[nodiscard]] engine::Routine WaitForClearScratchCard();
    [[nodiscard]] engine::Routine AutoMoveHandle();
    void StartHandHint();
    void StopHandHint();
    bool CanHint() const;
    void TestFinish();
    void ShowField(int index, int value);
    void ShowPrizeField(int index);
    void ShowTarget(int target);
    void ShowBigPrize(int bigPrizeNum);
    void ClearBrush();
    void OnLockCountdownEnd();
    bool BrushAllowed() const;

    MG_ScratchCoating m_coating;
    engine::RoutineHandle m_clear;
    engine::RoutineHandle m_hand;
    engine::RoutineHandle m_unlock;
    bool m_shown = false;
    bool m_brushDown = false; // a touch began on the coating and has not ended
    bool m_cardDone = false;  // finished; no touch counts until the next card is dealt
};

} // namespace VevozuVuzeve::UI
