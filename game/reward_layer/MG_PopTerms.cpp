#include "reward_layer/MG_PopTerms.h"

#include "engine/core/Node.h"
#include "engine/resources/FieldReader.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "reward_layer/MG_PopPanelType.h"
#include "reward_layer/MG_UIManager.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanelShared.h"

namespace VevozuVuzeve::UI {

void MG_PopTerms::load_fields(engine::FieldReader& fields) {
    REQUIRE_FIELD(fields, acceptButton);
    REQUIRE_FIELD(fields, termsButton);
    REQUIRE_FIELD(fields, closeButton);
    REQUIRE_FIELD(fields, fullPanel);
}

// None of the three buttons clicks: the terms are read in silence.
void MG_PopTerms::on_created() {
    MG_UIBase::on_created();
    acceptButton->on_click = [this] { OnAcceptClicked(); };
    termsButton->on_click = [this] { OnTermsClicked(); };
    closeButton->on_click = [this] { OnCloseClicked(); };
}

// Interactability stays as the layout sets it: the pop-up only appears and disappears.
engine::Routine MG_PopTerms::OnEnter() {
    m_accepted = false;
    if (canvasGroup) {
        canvasGroup->set_alpha(1);
        canvasGroup->set_blocks_raycasts(true);
    }
    co_await engine::next_frame();
}

engine::Routine MG_PopTerms::OnExit() {
    if (canvasGroup) {
        canvasGroup->set_alpha(0);
        canvasGroup->set_blocks_raycasts(false);
    }
    co_await engine::next_frame();
}

// The key reaches the disk with the store's next save; until then a crash shows the terms once more,
// which asks nothing of the player that they have not already agreed to.
void MG_PopTerms::OnAcceptClicked() {
    if (m_accepted)
        return;
    m_accepted = true;
    if (MG_UIManager::Instance)
        MG_UIManager::Instance->ClosePopPanelAsync(MG_PopPanelType::Terms);
    engine::KeyValueStore::instance().set_int(Key_TermsAccepted, 1);
}

void MG_PopTerms::OnTermsClicked() {
    fullPanel->set_active(true);
}

void MG_PopTerms::OnCloseClicked() {
    fullPanel->set_active(false);
}

} // namespace VevozuVuzeve::UI
