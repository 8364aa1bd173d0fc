#include "reward_layer/MG_PopTerms.h"

#include "engine/ui/CanvasGroup.h"
#include "game/reward_layer/MG_UI_Panel/PopupsTestSupport.h"

#include <gtest/gtest.h>

using VevozuVuzeve::UI::MG_PopPanelType;
using VevozuVuzeve::UI::MG_PopTerms;

namespace {

class TermsTest : public PopupFixture {
protected:
    TermsTest() { record_audio = true; }
    MG_PopTerms* OpenTerms() { return open<MG_PopTerms>(MG_PopPanelType::Terms); }
};

} // namespace

TEST_F(TermsTest, OpensAtOnceAndOffersNoWayOutButAccepting) {
    ui->ShowPopPanelAsync(MG_PopPanelType::Terms);
    auto* terms = dynamic_cast<MG_PopTerms*>(ui->LoadedPanel_Dic.at(22).get());
    ASSERT_NE(terms, nullptr);
    EXPECT_FLOAT_EQ(terms->canvasGroup->alpha(), 1) << "no animation: shown in the first step";
    EXPECT_TRUE(terms->canvasGroup->blocks_raycasts());
    EXPECT_TRUE(terms->canvasGroup->interactable()) << "as the layout sets it";
    EXPECT_FALSE(terms->fullPanel->active_self());
    settle();

    recorded_audio()->played.clear();
    terms->termsButton->click();
    EXPECT_TRUE(terms->fullPanel->active_self());
    terms->closeButton->click();
    EXPECT_FALSE(terms->fullPanel->active_self());
    settle();

    EXPECT_TRUE(on_stack(terms)) << "closing the full text does not close the terms";
    EXPECT_FALSE(engine::KeyValueStore::instance().has_key(MG_PopTerms::Key_TermsAccepted));
    EXPECT_EQ(clicks(), 0) << "the terms are read in silence";
}

TEST_F(TermsTest, AcceptingClosesAndRemembersTheAcceptanceWithTheNextSave) {
    MG_PopTerms* terms = OpenTerms();
    ASSERT_NE(terms, nullptr);
    recorded_audio()->played.clear();

    terms->acceptButton->click();
    terms->acceptButton->click();
    settle();

    EXPECT_FALSE(on_stack(terms));
    EXPECT_FLOAT_EQ(terms->canvasGroup->alpha(), 0);
    EXPECT_FALSE(terms->canvasGroup->blocks_raycasts());
    EXPECT_EQ(store().get_int("termsAccepted", 0), 1);
    EXPECT_FALSE(log.contains(engine::LogLevel::Warning, "panel has not show"))
        << "one close for two presses";
    EXPECT_EQ(clicks(), 0);
    EXPECT_TRUE(traced("resume menu"));

    ASSERT_TRUE(store().save().ok);
    EXPECT_EQ(open_store_again()->get_int("termsAccepted", 0), 1);
}
