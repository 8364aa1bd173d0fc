// Every text the game ships is drawn in the rounded display family: the shipped settings name it
// as the default face (regular for body text, bold for counters, titles and buttons), and no
// layout names a face of its own that would fall back to the system sans.
#include "engine/core/Settings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kAssets = PA_ASSETS_DIR;
constexpr const char* kFamily = "Quicksand";

struct ShippedText {
    std::string where; // file and node name
    std::string font;  // the face the layout names; empty: the default
};

void collect_texts(const nlohmann::json& node, const std::string& file, std::vector<ShippedText>& out) {
    if (!node.is_object())
        return;
    if (auto comps = node.find("components"); comps != node.end() && comps->is_array()) {
        for (const auto& c : *comps) {
            if (c.is_object() && c.value("type", "") == "Text")
                out.push_back({file + ": " + node.value("name", "?"), c.value("font", "")});
        }
    }
    // Children and any nested node lists (scenes and templates keep them under different keys).
    for (const auto& [key, value] : node.items()) {
        if (value.is_array()) {
            for (const auto& child : value)
                collect_texts(child, file, out);
        } else if (value.is_object() && key != "rect") {
            collect_texts(value, file, out);
        }
    }
}

std::vector<ShippedText> shipped_texts() {
    std::vector<ShippedText> out;
    for (const auto& entry : fs::recursive_directory_iterator(kAssets)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json")
            continue;
        std::ifstream in(entry.path());
        nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        if (doc.is_discarded())
            continue; // the layout tests report files that do not parse
        collect_texts(doc, fs::relative(entry.path(), kAssets).string(), out);
    }
    return out;
}

TEST(ShippedTextFaces, DefaultFacesAreTheDisplayFamily) {
    engine::Settings settings;
    ASSERT_TRUE(settings.load(kAssets / "settings.json"));
    for (bool bold : {false, true}) {
        fs::path face = settings.font_file(bold);
        EXPECT_NE(face.filename().string().find(kFamily), std::string::npos)
            << (bold ? "bold" : "regular") << " default face is " << face;
        EXPECT_TRUE(fs::is_regular_file(face)) << face << " is not installed (scripts/install-deps.sh)";
    }
}

TEST(ShippedTextFaces, NoLayoutNamesAnotherFace) {
    std::vector<ShippedText> texts = shipped_texts();
    ASSERT_GT(texts.size(), 50u) << "the walk over the shipped layouts found too few texts";
    for (const ShippedText& t : texts) {
        if (t.font.empty())
            continue;
        EXPECT_NE(fs::path(t.font).filename().string().find(kFamily), std::string::npos)
            << t.where << " names the face " << t.font;
    }
}

} // namespace
