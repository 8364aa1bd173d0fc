// Small pieces the reward and service pop-ups share: the truncated amount of a grant, the
// centred video icon and label, and the token that ties an ad callback to the opening that asked
// for it.
#pragma once

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/CurrentDevice.h"
#include "engine/resources/FieldReader.h"
#include "engine/ui/Text.h"

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace VevozuVuzeve::UI {

// The older spelling of REQUIRE_FIELD(fields, member), kept so that panels written against it
// still build; new code names the field once with REQUIRE_FIELD.
template <typename T> T* RequiredComponent(engine::FieldReader& fields, std::string_view key) {
    T* out = nullptr;
    fields.require(key, out);
    return out;
}

inline engine::Node* RequiredNode(engine::FieldReader& fields, std::string_view key) {
    engine::Node* out = nullptr;
    fields.require(key, out);
    return out;
}

// amount x multiple in single precision, truncated toward zero, kept inside int.
inline int TruncatedAmount(float mutiple, int num) {
    const float product = mutiple * static_cast<float>(num);
    if (product != product)
        return 0;
    if (product >= 2147483648.0f)
        return INT_MAX;
    if (product <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(product);
}

// Centres the video icon and the visible part of a button label as one group. The labels of
// video buttons begin with spaces that leave room for the icon, but how much room depends on the
// font and the label's length, so the group is measured whenever a renderer is there; headless
// runs without one keep the layout's places. Both nodes sit in a parent centred on the button.
inline void ArrangeIconAndLabel(engine::Node* icon, engine::Text* label, float gap = 20.0f) {
    engine::RenderDevice* device = engine::current_render_device();
    if (!device || !label)
        return;
    const std::string text = label->text();
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return;
    const std::size_t last = text.find_last_not_of(' ');
    auto width = [&](std::string_view part) {
        label->set_text(part);
        return label->measure(*device).x;
    };
    const float full = width(text);
    const float lead = full - width(text.substr(first));
    const float trail = full - width(text.substr(0, last + 1));
    label->set_text(text);

    const bool withIcon = icon && icon->active_self();
    const float iconWidth = withIcon ? icon->size_delta().x : 0;
    const float visible = full - lead - trail;
    const float left = -(visible + (withIcon ? iconWidth + gap : 0)) / 2;
    const float textLeft = left + (withIcon ? iconWidth + gap : 0) - lead;
    const engine::Vec3 at = label->node()->local_position();
    label->node()->set_local_position({textLeft + full / 2, at.y, at.z});
    if (withIcon) {
        const engine::Vec3 iconAt = icon->local_position();
        icon->set_local_position({left + iconWidth / 2, iconAt.y, iconAt.z});
    }
}

// One opening of a pop-up. An ad callback made through Guard() runs only while the opening that
// asked for it is still on screen: a video that pays after the pop-up has closed (a second wait
// of the ad service finding a video, a late reward) must not pay a second time.
class MG_PopOpening {
public:
    void Begin() { m_token = std::make_shared<bool>(true); }
    void End() {
        if (m_token)
            *m_token = false;
    }
    bool IsOpen() const { return m_token && *m_token; }

    std::function<void()> Guard(std::function<void()> fn, std::string what) const {
        std::weak_ptr<bool> token = m_token;
        return [token, fn = std::move(fn), what = std::move(what)] {
            auto open = token.lock();
            if (!open || !*open) {
                engine::log_warning(
                    "{} Error : the ad came back after the pop-up had closed; nothing happens.", what);
                return;
            }
            fn();
        };
    }

private:
    std::shared_ptr<bool> m_token;
};

} // namespace VevozuVuzeve::UI
