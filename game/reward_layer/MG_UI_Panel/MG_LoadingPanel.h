// The first screen of the reward layer: a bar that fills over a few seconds while a one-shot web
// probe asks the store-review service whether this install may run in B mode. When the bar is
// full it readies the reward flight, asks for the menu and removes itself.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/net/HttpClient.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Node;
class Slider;
class Text;
} // namespace engine

namespace VevozuVuzeve::UI {

class MG_LoadingPanel : public engine::Component {
public:
    // Shown in B mode; the line break and the two spaces before "with" are part of the text.
    static constexpr std::string_view str_notice =
        "Google is not a sponsor nor is involved in any way\n  with these contests or sweepstakes.";
    // The only answer body that switches B mode on, compared byte for byte.
    static constexpr std::string_view str_storeReviewTrue = R"({"store_review":true})";
    // The setting that holds the store-review service's address; empty: no probe.
    static constexpr std::string_view StoreReviewUrlSetting = "store_review_url";

    // Layout references.
    engine::Text* text_loading = nullptr;
    engine::Text* text_notice = nullptr;
    engine::Slider* slider_loading = nullptr;
    engine::Node* trans_shine = nullptr; // optional: a light behind the title art, slowly turning

    // The loading routine's state.
    std::string noticeContent;
    engine::RoutineHandle getCor; // the probe, when one was started
    int progress = 0;             // thousandths of the bar
    int speed = 1;                // progress units per frame
    float maxWaitTime = 5;        // seconds of crawling before the bar hurries
    bool hasB = false;            // the B-mode notice is on screen

    void load_fields(engine::FieldReader& fields) override;
    void on_start() override;
    void on_update(float dt) override;
    void on_destroyed() override;

private:
    [[nodiscard]] engine::Routine StartLoading();
    [[nodiscard]] engine::Routine GetStoreReview();
    void FinishLoading();
    float BarValue() const;
    void SetBar(float value);
    static bool PackB();

    std::unique_ptr<engine::HttpClient> m_http; // made for the probe; its requests die with it
    engine::HttpRequestHandle webRequest;
    std::optional<engine::HttpResult> m_answer;
};

} // namespace VevozuVuzeve::UI
