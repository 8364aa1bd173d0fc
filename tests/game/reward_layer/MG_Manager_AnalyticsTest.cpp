// The game manager's events as they reach the analytics library: exact names, parameter names,
// kinds and order, values read at the moment of sending, and a failing library that never stops
// the game.
#include "ShellFixture.h"

#include "engine/analytics/FileAnalyticsClient.h"
#include "engine/analytics/ThrowingAnalyticsClient.h"
#include "engine/runtime/EngineServices.h"
#include "reward_layer/MG_SaveManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>

using VevozuVuzeve::MG_Manager;
using VevozuVuzeve::Save::MG_SaveManager;

namespace {

// The shell sending through the default sink, that is through the engine's analytics client.
class AnalyticsClientFixture : public ShellFixture {
protected:
    // The null sink is set after the shell's own setup, so it is the choice in force while a test
    // runs. The client writes under the fixture's store directory and is handed to the engine as a
    // plain pointer, so this fixture keeps ownership.
    void SetUp() override {
        ShellFixture::SetUp();
        VevozuVuzeve::MG_AnalyticsSink::SetCurrent(nullptr);
        client = std::make_unique<engine::FileAnalyticsClient>(store_dir() / "data");
        engine::set_current_analytics_client(client.get());
    }
    // The engine's pointer is cleared first so that nothing reaches the client during teardown,
    // and the client object is destroyed last, after the shell has gone.
    void TearDown() override {
        engine::set_current_analytics_client(nullptr);
        ShellFixture::TearDown();
        client.reset();
    }

    std::unique_ptr<engine::FileAnalyticsClient> client;
};

// Cash 1234, gold 500, plays 8 + 4 + 3 + 2, tokens 4 / 3 / 2 / 1.
void SetEconomy() {
    // The four play counters add up to 17, which is the stage_id that Snapshot expects. Cash, gold
    // and the token counts differ from each other, so two swapped parameters would fail the
    // comparison.
    MG_SaveManager::set_Cash(1234);
    MG_SaveManager::set_Gold(500);
    MG_SaveManager::set_DiceTotalPlayTimes(8);
    MG_SaveManager::set_ScratchTotalPlayTimes(4);
    MG_SaveManager::set_SlotsTotalPlayTimes(3);
    MG_SaveManager::set_WheelTotalPlayTimes(2);
    MG_SaveManager::set_Diamond(4);
    MG_SaveManager::set_SpecialToken_777(3);
    MG_SaveManager::set_DiceToken(2);
    MG_SaveManager::set_SpecialToken_Fruits(1);
}

// The snapshot around the event's own parameters.
engine::AnalyticsParams Snapshot(engine::AnalyticsParams own) {
    // Order matters because the parameter lists are compared as vectors. Cash, gold and the play
    // total come first, the event's own parameters follow, and diamonds, 777 tokens, dice tokens
    // and fruit tokens close the list. All of these are integers, including the two other_str
    // entries.
    engine::AnalyticsParams p{{"value", 1234}, {"new_value", 500}, {"stage_id", 17}};
    p.insert(p.end(), own.begin(), own.end());
    p.insert(p.end(), {{"other_int1", 4}, {"other_int2", 3}, {"other_str1", 2}, {"other_str2", 1}});
    return p;
}

// One row pairs a call on the manager with the exact event it must produce. The name also serves
// as the test's suffix, so it has to be unique and made of letters, digits or underscores.
struct EventCase {
    const char* name;
    std::function<void(MG_Manager&)> send;
    engine::AnalyticsParams params;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the event name in failure
// messages instead of the bytes of the struct.
void PrintTo(const EventCase& c, std::ostream* os) {
    *os << c.name;
}

} // namespace

class ManagerEventTest : public AnalyticsClientFixture, public ::testing::WithParamInterface<EventCase> {};

// The event is checked twice, first as the client recorded it in memory and then as the first line
// of the client's file.
TEST_P(ManagerEventTest, CarriesItsParametersInOrderWithTheirKinds) {
    const auto& c = GetParam();
    SetEconomy();
    c.send(*manager);
    const auto events = client->recorded();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, c.name);
    EXPECT_EQ(events[0].params, c.params);

    std::ifstream in(client->file());
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test:
    // for the event open the line must begin with {"event":"open".
    EXPECT_EQ(line.rfind(std::string("{\"event\":\"") + c.name + "\"", 0), 0u) << line;
}

// For ad events the first flag picks the name, ad or noads, and the second becomes type 1 or 0.
// The deeplink, open and packb events carry no snapshot, so their lists are written out in full.
INSTANTIATE_TEST_SUITE_P(
    Events, ManagerEventTest,
    ::testing::Values(
        EventCase{"stage_end", [](MG_Manager& m) { m.SendAdjustDiceEvent(); }, Snapshot({{"id", 8}})},
        EventCase{"ad", [](MG_Manager& m) { m.SendAdjustPlayAdEvent(true, true, "slots adSpin"); },
                  Snapshot({{"id", "slots adSpin"}, {"type", 1}})},
        EventCase{"noads",
                  [](MG_Manager& m) { m.SendAdjustPlayAdEvent(false, false, "wheel Interstitial video"); },
                  Snapshot({{"id", "wheel Interstitial video"}, {"type", 0}})},
        EventCase{"wheel", [](MG_Manager& m) { m.SendAdjustWheelEvent(); }, Snapshot({{"id", 2}})},
        EventCase{"slots", [](MG_Manager& m) { m.SendAdjustSlotsEvent(); }, Snapshot({{"id", 3}})},
        EventCase{"scratch", [](MG_Manager& m) { m.SendAdjustScratchEvent(); }, Snapshot({{"id", 4}})},
        EventCase{"offerwall", [](MG_Manager& m) { m.SendAdjustOfferwallEvent(3, 900); },
                  Snapshot({{"id", 3}, {"result", 900}})},
        EventCase{"deeplink",
                  [](MG_Manager& m) { m.SendAdjustFBAttributeEvent("app://offer?x=1"); },
                  {{"link", "app://offer?x=1"}, {"order_id", "app://offer?x=1"}}},
        EventCase{"open", [](MG_Manager&) { MG_Manager::SendAdjustGameStartEvent(); }, {}},
        EventCase{"packb", [](MG_Manager& m) { m.SendAdjustPackBEvent(); }, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The same call is made twice with gold and the dice counter changed in between. The second event
// must show gold 777, id 9 and stage_id 9 + 4 + 3 + 2 = 18, while the first keeps its gold of 500.
TEST_F(AnalyticsClientFixture, ValuesAreReadAtTheMomentOfSending) {
    SetEconomy();
    manager->SendAdjustDiceEvent();
    MG_SaveManager::set_Gold(777);
    MG_SaveManager::set_DiceTotalPlayTimes(9);
    manager->SendAdjustDiceEvent();
    const auto events = client->recorded();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].params[1], engine::AnalyticsParam("new_value", 500));
    EXPECT_EQ(events[1].params[1], engine::AnalyticsParam("new_value", 777));
    EXPECT_EQ(events[1].params[2], engine::AnalyticsParam("stage_id", 18));
    EXPECT_EQ(events[1].params[3], engine::AnalyticsParam("id", 9));
}

// The event marks the change of mode, so a repeated call with the flag already set must add
// nothing.
TEST_F(AnalyticsClientFixture, SwitchingBModeOnTwiceSendsPackbOnce) {
    manager->Set_Save_isPackB();
    manager->Set_Save_isPackB();
    const auto events = client->recorded();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "packb");
    EXPECT_TRUE(events[0].params.empty());
}

TEST_F(AnalyticsClientFixture, AThrowingLibraryIsLoggedAsAnExceptionAndTheCallerGoesOn) {
    engine::ThrowingAnalyticsClient throwing("analytics: the library is down");
    engine::set_current_analytics_client(&throwing);
    EXPECT_NO_THROW(manager->Set_Save_isPackB());
    EXPECT_TRUE(manager->Get_Save_PackB()) << "the flag is stored although its event was lost";
    EXPECT_NO_THROW(manager->SendAdjustPlayAdEvent(false, true, "save cash"));
    EXPECT_NO_THROW(MG_Manager::SendAdjustGameStartEvent());
    // The client notes a name before it throws, so the list proves that each call reached the
    // library and that one failure did not stop the next attempt.
    EXPECT_EQ(throwing.attempts(), (std::vector<std::string>{"packb", "noads", "open"}));
    for (const char* name : {"packb", "noads", "open"})
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, std::string("Send MG_AdjustEvent-") + name +
                                                              " Exception : analytics: the library is down"))
            << name;
    // The throwing client is a local object, so the engine must stop pointing at it before the
    // test body ends.
    engine::set_current_analytics_client(client.get());
}

// Having no client is a normal state and not an error: nothing is logged, and the detached file
// client, which is still alive, receives nothing.
TEST_F(AnalyticsClientFixture, WithoutAClientEventsAreDroppedQuietly) {
    engine::set_current_analytics_client(nullptr);
    EXPECT_NO_THROW(manager->SendAdjustDiceEvent());
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0u);
    EXPECT_TRUE(client->recorded().empty());
}
