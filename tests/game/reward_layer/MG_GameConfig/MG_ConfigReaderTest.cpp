/*
 * Checks the conversion between the configuration and JSON in both directions. Most tests write
 * the valid configuration to JSON, change one value, read it back and compare the problems found
 * as text. The reader does not stop at a fault: it records the path and reason, leaves the default
 * in that field and goes on. It judges only kinds, names and number ranges; whether a value makes
 * sense is left to the validator, which one test runs on the result.
 */
#include "game/reward_layer/MG_GameConfig/MG_ConfigReader.h"
#include "game/reward_layer/MG_GameConfig/MG_ConfigValidator.h"

#include "ConfigTestData.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace VevozuVuzeve::GameConfig {
namespace {

using nlohmann::json;
using Testing::MakeValidConfig;

// Flattens the problems to their texts, so comparisons cover path, wording, order and number at
// once and a failure prints readable strings.
std::vector<std::string> Texts(const std::vector<ConfigProblem>& problems) {
    std::vector<std::string> out;
    for (const auto& p : problems)
        out.push_back(p.text());
    return out;
}

TEST(MG_ConfigReader, WrittenConfigReadsBackUnchanged) {
    const MG_Config config = MakeValidConfig();
    const ConfigReadResult read = ReadConfig(WriteConfig(config));
    // Compared ahead of the values, so a failure first names the field that did not survive.
    EXPECT_EQ(Texts(read.problems), std::vector<std::string>{});
    EXPECT_EQ(read.config, config);
}

TEST(MG_ConfigReader, WritesKindsByNameAndFloatsAsDesignersTypeThem) {
    const json j = WriteConfig(MakeValidConfig());
    EXPECT_EQ(j["MG_Dice_BricksConfigs"][3]["brickType"], "Scratch");
    EXPECT_EQ(j["MG_Slots_Configs"][6]["rewardType"], "Watermalen");
    EXPECT_EQ(j["MG_Wheel_Configs"][5]["rewardType"], "WheelTicket");
    // Widened to double, 0.05f would print as 0.05000000074505806. The writer has to choose the
    // short decimal form that still reads back to the same float.
    EXPECT_EQ(j["MG_Slots_Configs"][2]["rewardPercentRangeMin"].dump(), "0.05");
}

TEST(MG_ConfigReader, KindsReadByNameOrNumber) {
    json j = WriteConfig(MakeValidConfig());
    // Each new kind differs from the one in the valid configuration (this row was Cash, the others
    // Gold), so an ignored change would show.
    j["MG_Dice_BricksConfigs"][0]["brickType"] = 3;
    j["MG_Slots_Configs"][0]["rewardType"] = "SS_Other";
    j["MG_Wheel_Configs"][0]["rewardType"] = 4;
    const ConfigReadResult read = ReadConfig(j);
    EXPECT_TRUE(read.problems.empty());
    EXPECT_EQ(read.config.MG_Dice_BricksConfigs[0].brickType, MG_Dice_BrickType::Scratch);
    EXPECT_EQ(read.config.MG_Slots_Configs[0].rewardType, MG_Slots_RewardType::SS_Other);
    EXPECT_EQ(read.config.MG_Wheel_Configs[0].rewardType, MG_Wheel_RewardType::Amazon);
}

// A kind number outside the enumeration is the validator's business, so both paths give one message.
TEST(MG_ConfigReader, KindNumberOutsideTheEnumerationIsLeftToTheValidator) {
    json j = WriteConfig(MakeValidConfig());
    // The reader stores 9 as it is, although no enumerator has that value, and the validator can
    // then quote it.
    j["MG_Wheel_Configs"][7]["rewardType"] = 9;
    const ConfigReadResult read = ReadConfig(j);
    EXPECT_TRUE(read.problems.empty());
    EXPECT_EQ(
        Texts(ValidateConfig(read.config)),
        std::vector<std::string>{"MG_Wheel_Configs[7].rewardType: 9 names no MG_Wheel_RewardType kind"});
}

TEST(MG_ConfigReader, WholeNumbersAreFineForFloatFields) {
    json j = WriteConfig(MakeValidConfig());
    // These are stored as JSON integers. The reverse is refused: a fraction such as 5.0 is no
    // integer for an integer field, as a case further down shows.
    j["MG_Dice_JackpotConfigs"][0]["mutiplePool"] = {1, 2, 5};
    const ConfigReadResult read = ReadConfig(j);
    EXPECT_TRUE(read.problems.empty());
    EXPECT_EQ(read.config.MG_Dice_JackpotConfigs[0].mutiplePool, (std::vector<float>{1, 2, 5}));
}

TEST(MG_ConfigReader, WrongKindKeepsTheDefaultAndReadsTheRest) {
    json j = WriteConfig(MakeValidConfig());
    j["MG_Slots_Configs"][3]["weight"] = "6";
    const ConfigReadResult read = ReadConfig(j);
    EXPECT_EQ(Texts(read.problems),
              std::vector<std::string>{"MG_Slots_Configs[3].weight: expected an integer"});
    EXPECT_EQ(read.config.MG_Slots_Configs[3].weight, 0);
    // A field of the same record as the faulty one: the record is kept, and only the bad field
    // falls back to its default.
    EXPECT_EQ(read.config.MG_Slots_Configs[3].maxCanGetValue, 49500);
    EXPECT_EQ(read.config.MG_Wheel_Configs, MakeValidConfig().MG_Wheel_Configs);
}

struct KindCase {
    const char* name;
    const char* pointer;       // the value to change, as a JSON pointer
    // An empty optional differs from a JSON null: FloatGivenNull sets the field to null and
    // expects a wrong kind, while FieldMissing takes the field away.
    std::optional<json> value; // none: remove the field
    std::vector<std::string> expected;
};

void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.name;
}

// Built on the first call, so the JSON values do not depend on the order in which static objects
// are initialised. The range cases lie just outside the types: 3000000000 is above the 32-bit
// limit of 2147483647, and 1e39 is above the largest float, about 3.4e38.
const std::vector<KindCase>& KindCases() {
    static const std::vector<KindCase> cases = {
        {"IntegerGivenText",
         "/MG_Slots_Configs/3/weight",
         json("12"),
         {"MG_Slots_Configs[3].weight: expected an integer"}},
        {"IntegerGivenFraction",
         "/MG_Dice_BricksConfigs/1/maxRandomNum",
         json(4.5),
         {"MG_Dice_BricksConfigs[1].maxRandomNum: expected an integer"}},
        {"IntegerGivenWholeFloat",
         "/MG_Wheel_Configs/2/rewardNum",
         json(5.0),
         {"MG_Wheel_Configs[2].rewardNum: expected an integer"}},
        {"IntegerTooLarge",
         "/MG_Dice_CashRange/1",
         json(3000000000u),
         {"MG_Dice_CashRange[1]: 3000000000 does not fit a 32-bit integer"}},
        {"IntegerTooSmall",
         "/MG_Scratch_Configs/0/minGold",
         json(-3000000000ll),
         {"MG_Scratch_Configs[0].minGold: -3000000000 does not fit a 32-bit integer"}},
        {"FloatGivenText",
         "/MG_Dice_ExtraBonusConfigs/0/goldBonusRate",
         json("0.6"),
         {"MG_Dice_ExtraBonusConfigs[0].goldBonusRate: expected a number"}},
        {"FloatGivenNull",
         "/MG_Slots_Configs/0/rewardPercentRangeMax",
         json(nullptr),
         {"MG_Slots_Configs[0].rewardPercentRangeMax: expected a number"}},
        {"FloatTooLarge",
         "/MG_Dice_JackpotConfigs/1/cashRewardRate",
         json(1e39),
         {"MG_Dice_JackpotConfigs[1].cashRewardRate: 1e+39 does not fit a float"}},
        {"ListGivenObject",
         "/MG_Dice_SpecialPropsConfigs/1/goldMutiple",
         json::object(),
         {"MG_Dice_SpecialPropsConfigs[1].goldMutiple: expected a list"}},
        {"ListGivenNumber", "/MG_Dice_CashRange", json(0), {"MG_Dice_CashRange: expected a list"}},
        {"ListElementWrongKind",
         "/MG_Dice_JackpotConfigs/2/goldPool/1",
         json(true),
         {"MG_Dice_JackpotConfigs[2].goldPool[1]: expected an integer"}},
        {"RecordGivenNumber", "/MG_Wheel_Configs/4", json(7), {"MG_Wheel_Configs[4]: expected an object"}},
        {"FieldMissing",
         "/MG_Scratch_Configs/1/maxGold",
         std::nullopt,
         {"MG_Scratch_Configs[1].maxGold: missing field"}},
        {"ListMissing", "/MG_Wheel_Configs", std::nullopt, {"MG_Wheel_Configs: missing field"}},
        {"FieldMisspelt",
         "/MG_Slots_Configs/0/weigth",
         json(30),
         {"MG_Slots_Configs[0].weigth: unknown field"}},
        {"TopLevelFieldUnknown", "/MG_Plinko_Configs", json::array(), {"MG_Plinko_Configs: unknown field"}},
        {"KindNameUnknown",
         "/MG_Dice_BricksConfigs/2/brickType",
         json("Slot"),
         {"MG_Dice_BricksConfigs[2].brickType: \"Slot\" is not a MG_Dice_BrickType (Cash, Gold, Slots, "
          "Scratch, Amazon, Empty)"}},
        {"KindNameSpeltTheUsualWay",
         "/MG_Slots_Configs/6/rewardType",
         json("Watermelon"),
         {"MG_Slots_Configs[6].rewardType: \"Watermelon\" is not a MG_Slots_RewardType (Gold, Diamond, Cash, "
          "Gift, Cherry, Orange, Watermalen, SSS, Null, SS_Other, Ball, None)"}},
        {"KindGivenBool",
         "/MG_Wheel_Configs/0/rewardType",
         json(false),
         {"MG_Wheel_Configs[0].rewardType: expected a MG_Wheel_RewardType name or number"}},
        {"WholeFileNotAnObject", "", json::array({1, 2}), {"MG_Config: expected an object"}},
    };
    return cases;
}

class MG_ConfigReaderKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(MG_ConfigReaderKind, ReportsTheProblemWithItsPath) {
    const KindCase& c = GetParam();
    json j = WriteConfig(MakeValidConfig());
    const json::json_pointer pointer(c.pointer);
    // Assigning through a pointer adds a member that is not there, which is how the misspelt
    // "weigth" and the unknown top-level list get in beside the correct fields. An empty pointer
    // replaces the whole document. Removal goes through the parent: for
    // "/MG_Scratch_Configs/1/maxGold" it erases "maxGold" from record 1.
    if (c.value)
        j[pointer] = *c.value;
    else
        j[pointer.parent_pointer()].erase(pointer.back());
    // The whole list must match, so one fault may give only one problem. A record replaced by 7,
    // for instance, must not also report each of its fields as missing.
    EXPECT_EQ(Texts(ReadConfig(j).problems), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MG_ConfigReaderKind, ::testing::ValuesIn(KindCases()),
                         [](const ::testing::TestParamInfo<KindCase>& info) {
                             // Becomes part of the test's name, so case names have to be unique
                             // and made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

// The three faults sit in three different lists. The expected order is not that of the JSON keys,
// which nlohmann::json sorts by name and which would put MG_Dice_BricksConfigs before
// MG_Dice_CashRange. The reader therefore has to go through the fields in an order of its own.
TEST(MG_ConfigReader, ReportsEveryProblemNotJustTheFirst) {
    json j = WriteConfig(MakeValidConfig());
    j["MG_Dice_CashRange"][0] = "0";
    j["MG_Dice_BricksConfigs"][5].erase("weight");
    j["MG_Wheel_Configs"][11]["rewardNum"] = 1.5;
    EXPECT_EQ(Texts(ReadConfig(j).problems), (std::vector<std::string>{
                                                 "MG_Dice_CashRange[0]: expected an integer",
                                                 "MG_Dice_BricksConfigs[5].weight: missing field",
                                                 "MG_Wheel_Configs[11].rewardNum: expected an integer",
                                             }));
}

} // namespace
} // namespace VevozuVuzeve::GameConfig
