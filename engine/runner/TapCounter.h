// A component for runner and window tests of the UI toolkit: each click of the Button on its node
// adds one to an integer of the store (saved at once) and shows the count on a label.
#pragma once

#include "engine/core/Component.h"

#include <string>

namespace engine {

class Text;

class TapCounter : public Component {
public:
    void load_fields(FieldReader& fields) override;
    void on_created() override;

    const std::string& key() const { return m_key; }

private:
    std::string m_key = "taps";
    Text* m_label = nullptr;
};

// Registers the runner's own test components (safe to call more than once).
void register_runner_components();

} // namespace engine
