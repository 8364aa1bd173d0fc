/*
 * Counts a button's clicks in the key-value store and mirrors the total on an optional label. The
 * count lives only in the store, so each click reads it back.
 */
#include "engine/runner/TapCounter.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/FieldReader.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <string>

namespace engine {

void TapCounter::load_fields(FieldReader& fields) {
    m_key = fields.get_string("key", m_key);
    m_label = fields.get_component<Text>("label");
}

void TapCounter::on_created() {
    auto* button = node()->get_component<Button>();
    if (!button) {
        log_warning("TapCounter on '{}' has no Button to count", node()->name());
        return;
    }
    // m_key and m_label are read at click time through `this`, so the component must outlive the
    // listener.
    button->add_listener([this] {
        auto& s = KeyValueStore::instance();
        // With no stored count, the first click stores 1.
        int n = s.get_int(m_key, 0) + 1;
        s.set_int(m_key, n);
        (void)s.save();
        if (m_label)
            m_label->set_text(m_key + ": " + std::to_string(n));
    });
}

void register_runner_components() {
    if (!ComponentRegistry::has("TapCounter"))
        ComponentRegistry::add<TapCounter>("TapCounter");
}

} // namespace engine
