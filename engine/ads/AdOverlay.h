// The full-screen stand-in for an ad of the simulated network: a dark screen over everything that
// swallows every touch, a title, the seconds left, an ad body that counts as a click, and a close
// button that appears when the ad may be closed.
//
//   AdOverlay                  (this component; a full-screen blocker)
//     AdFrame                  the ad's "creative": text_Title, text_Placement, text_Countdown
//       btn_Ad                 tapping it is a click on the ad
//     btn_Close                inactive until the ad may be closed
#pragma once

#include "engine/ads/AdSdk.h"
#include "engine/core/Component.h"

#include <functional>
#include <string>

namespace engine {

class Node;
class Text;

class AdOverlay : public Component {
public:
    static constexpr const char* kNodeName = "AdOverlay";

    // Builds the overlay as the last child of `root`.
    static AdOverlay* create(Node* root, AdKind kind, const std::string& placement);

    std::function<void()> on_close;    // btn_Close tapped
    std::function<void()> on_click_ad; // the ad body tapped
    std::function<void()> on_gone;     // the overlay is being destroyed, whoever destroys it

    // Whole seconds left, shown large; negative hides the number.
    void set_seconds_left(int seconds);
    void set_status(const std::string& text); // replaces the number (e.g. "Reward earned")
    void offer_close();
    bool close_offered() const;

    Node* close_button() const { return m_close; }
    Text* countdown_text() const { return m_countdown; }

    ~AdOverlay() override;

private:
    void build(AdKind kind, const std::string& placement);

    Node* m_close = nullptr;
    Text* m_countdown = nullptr;
    int m_seconds_shown = -2;
};

} // namespace engine
