/*
 * Turns the JSON values of one component entry into typed fields. Each getter looks its key up
 * through field(), which also records the key as asked for, then checks the value's kind and
 * converts it. A bad value adds a message to the caller's error list and reading goes on, so one
 * pass gathers the problems of many fields. List getters run the single-value helpers per element,
 * with the index in the message. unread_keys() compares the entry with the recorded keys, so it is
 * meaningful only after the component has read its fields.
 */
#include "engine/resources/LayoutFieldReader.h"

#include "engine/resources/Resources.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace engine {

namespace {

using nlohmann::json;

// A short picture of the value for messages: the designer sees what was written.
std::string shown(const json& v) {
    // Text over 40 bytes is cut to 37 plus three dots, so the result never exceeds 40.
    std::string text = v.dump();
    if (text.size() > 40)
        text = text.substr(0, 37) + "...";
    return text;
}

// Callers pass the result as a string_view; the temporary string lives until the end of the full
// call expression, which is long enough because report() copies it into the message.
std::string indexed(std::string_view key, std::size_t i) { return fmt::format("{}[{}]", key, i); }

} // namespace

// The resources, the entry and the error list are held by reference and must outlive the reader.
// The template root is a plain pointer that is not owned here.
LayoutFieldReader::LayoutFieldReader(Resources& resources, const nlohmann::json& entry, Node* template_root,
                                     std::string where, std::vector<std::string>& errors)
    : m_resources(resources), m_entry(entry), m_template_root(template_root), m_where(std::move(where)),
      m_errors(errors) {}

const json* LayoutFieldReader::field(std::string_view key) const {
    // Recorded before the lookup, so has() and raw() count as reading too, and a key that is
    // absent or null is still remembered. The set is mutable because these queries are const.
    m_read.emplace(key);
    auto it = m_entry.find(key);
    if (it == m_entry.end() || it->is_null())
        return nullptr;
    return &*it;
}

bool LayoutFieldReader::has(std::string_view key) const { return field(key) != nullptr; }

const json* LayoutFieldReader::raw(std::string_view key) const { return field(key); }

void LayoutFieldReader::report(std::string_view key, std::string_view problem) {
    // Nothing is thrown: the getter that called this still returns its fallback or none, and the
    // component continues with its next field.
    m_errors.push_back(fmt::format("{}: field '{}': {}", m_where, key, problem));
}

void LayoutFieldReader::wrong_kind(std::string_view shown_key, std::string_view expected, const json& value) {
    // For "speed": "fast" the message ends: field 'speed': expected a number, found string "fast".
    report(shown_key, fmt::format("expected {}, found {} {}", expected, value.type_name(), shown(value)));
}

bool LayoutFieldReader::read_int(std::string_view shown_key, const json& v, int& out) {
    if (!v.is_number()) {
        wrong_kind(shown_key, "a whole number", v);
        return false;
    }
    // The test goes by value, not by how the number is written: 3.0 is accepted as 3, while 2.5
    // and 3000000000 are refused. A double holds every 32-bit int exactly, so the limits compare
    // exactly, and checking them first keeps the cast defined. On failure out is left untouched.
    double d = v.get<double>();
    if (std::floor(d) != d || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) {
        wrong_kind(shown_key, "a whole number", v);
        return false;
    }
    out = static_cast<int>(d);
    return true;
}

bool LayoutFieldReader::read_float(std::string_view shown_key, const json& v, float& out) {
    if (!v.is_number()) {
        wrong_kind(shown_key, "a number", v);
        return false;
    }
    // Whole numbers are accepted too, so a layout may write 2 for 2.0.
    out = v.get<float>();
    return true;
}

// The out array must have room for max numbers. count is set only on success, and a failure
// halfway leaves out partly written, so callers must then ignore both.
bool LayoutFieldReader::read_floats(std::string_view shown_key, const json& v, std::size_t min, std::size_t max,
                                    float* out, std::size_t& count) {
    std::string expected = min == max ? fmt::format("an array of {} numbers", min)
                                      : fmt::format("an array of {} to {} numbers", min, max);
    if (!v.is_array() || v.size() < min || v.size() > max) {
        wrong_kind(shown_key, expected, v);
        return false;
    }
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) {
            wrong_kind(shown_key, expected, v);
            return false;
        }
        out[i] = v[i].get<float>();
    }
    count = v.size();
    return true;
}

int LayoutFieldReader::get_int(std::string_view key, int fallback) {
    const json* v = field(key);
    int out = fallback;
    // A missing field and a bad one both end in the fallback; only the bad one is reported, by
    // read_int.
    if (v && read_int(key, *v, out))
        return out;
    return fallback;
}

float LayoutFieldReader::get_float(std::string_view key, float fallback) {
    const json* v = field(key);
    float out = fallback;
    if (v && read_float(key, *v, out))
        return out;
    return fallback;
}

bool LayoutFieldReader::get_bool(std::string_view key, bool fallback) {
    const json* v = field(key);
    if (!v)
        return fallback;
    // Numbers are not converted: 0 and 1 are reported as the wrong kind.
    if (!v->is_boolean()) {
        wrong_kind(key, "true or false", *v);
        return fallback;
    }
    return v->get<bool>();
}

std::string LayoutFieldReader::get_string(std::string_view key, std::string fallback) {
    const json* v = field(key);
    if (!v)
        return fallback;
    if (!v->is_string()) {
        wrong_kind(key, "a string", *v);
        return fallback;
    }
    return v->get<std::string>();
}

Color LayoutFieldReader::get_color(std::string_view key, Color fallback) {
    const json* v = field(key);
    if (!v)
        return fallback;
    if (v->is_string()) {
        Color c;
        if (Color::parse_hex(v->get_ref<const std::string&>().c_str(), c))
            return c;
        wrong_kind(key, "a colour \"#RRGGBB\" or \"#RRGGBBAA\"", *v);
        return fallback;
    }
    // Alpha starts at 1, so an array of three numbers gives an opaque colour.
    float rgba[4] = {1, 1, 1, 1};
    std::size_t n = 0;
    if (!v->is_array()) {
        wrong_kind(key, "a colour \"#RRGGBB[AA]\" or [r, g, b, a]", *v);
        return fallback;
    }
    if (!read_floats(key, *v, 3, 4, rgba, n))
        return fallback;
    // Only the n numbers written in the layout are checked. [255, 0, 0] fails at its first
    // component.
    for (std::size_t i = 0; i < n; ++i)
        if (rgba[i] < 0 || rgba[i] > 1) {
            // Catches 0..255 values written where the engine expects 0..1.
            report(key, fmt::format("colour components go from 0 to 1, found {}", shown(*v)));
            return fallback;
        }
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

Vec2 LayoutFieldReader::get_vec2(std::string_view key, Vec2 fallback) {
    const json* v = field(key);
    float xy[2];
    std::size_t n = 0;
    // The array has no initial values, so it may be read only once read_floats has succeeded.
    if (v && read_floats(key, *v, 2, 2, xy, n))
        return {xy[0], xy[1]};
    return fallback;
}

Vec3 LayoutFieldReader::get_vec3(std::string_view key, Vec3 fallback) {
    const json* v = field(key);
    // Two numbers are enough, and z then comes from the fallback: [5, 6] with a fallback z of 3
    // gives (5, 6, 3).
    float xyz[3] = {0, 0, fallback.z};
    std::size_t n = 0;
    if (v && read_floats(key, *v, 2, 3, xyz, n))
        return {xyz[0], xyz[1], xyz[2]};
    return fallback;
}

// Walks the path one name at a time. "@top/text_Gold" finds "top" from the root, then "text_Gold"
// somewhere below it, not necessarily as a direct child. The first match for a name is final: if
// the next name is not below it, the walk fails without trying another node of the same name.
Node* LayoutFieldReader::resolve_reference(Node* template_root, std::string_view reference, std::string& problem) {
    if (reference.empty() || reference.front() != '@') {
        problem = fmt::format("expected a node reference \"@name\", found \"{}\"", reference);
        return nullptr;
    }
    std::string_view rest = reference.substr(1);
    if (rest.empty() || rest == ".")
        return template_root;
    Node* node = nullptr;
    std::string_view previous;
    while (true) {
        std::size_t slash = rest.find('/');
        // Without a slash the position is npos, and substr then takes all that is left.
        std::string_view part = rest.substr(0, slash);
        // Catches "@/a", "@a//b" and a trailing slash as in "@a/".
        if (part.empty()) {
            problem = fmt::format("'{}' has an empty name between slashes", reference);
            return nullptr;
        }
        if (!node) {
            // Only the first name can mean the root itself, by "." or by its own name, and the
            // root wins over a descendant of that name. Later names are looked up strictly below
            // the current node.
            if (part == "." || part == template_root->name())
                node = template_root;
            else
                node = template_root->find_descendant(part);
            if (!node) {
                problem = fmt::format("no node named '{}' in this layout", part);
                return nullptr;
            }
        } else {
            Node* next = node->find_descendant(part);
            if (!next) {
                problem = fmt::format("the node '{}' has no descendant named '{}'", previous, part);
                return nullptr;
            }
            node = next;
        }
        // Kept only for the message about a name that is not found below this one.
        previous = part;
        if (slash == std::string_view::npos)
            return node;
        rest = rest.substr(slash + 1);
    }
}

Node* LayoutFieldReader::read_node(std::string_view shown_key, const json& v) {
    // field() already filters a null field, so this serves list elements: a null in a node list is
    // an allowed gap, not an error.
    if (v.is_null())
        return nullptr;
    if (!v.is_string()) {
        wrong_kind(shown_key, "a node reference \"@name\"", v);
        return nullptr;
    }
    std::string problem;
    Node* node = resolve_reference(m_template_root, v.get_ref<const std::string&>(), problem);
    if (!node)
        report(shown_key, problem);
    return node;
}

const Sprite* LayoutFieldReader::read_sprite(std::string_view shown_key, const json& v) {
    if (v.is_null())
        return nullptr;
    if (!v.is_string()) {
        wrong_kind(shown_key, "a sprite \"ATLAS_PATH:SPRITE_NAME\"", v);
        return nullptr;
    }
    const std::string& text = v.get_ref<const std::string&>();
    if (text.empty())
        return nullptr; // written as "no sprite"
    // The last colon counts, so an atlas path may contain colons itself. Text is needed on both
    // sides: ":btn_on" and "atlas:" are both reported. The string is then passed on whole.
    std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) {
        report(shown_key, fmt::format("a sprite is \"ATLAS_PATH:SPRITE_NAME\", found \"{}\"", text));
        return nullptr;
    }
    // A missing atlas or sprite is only a warning (logged once by the cache): the game must
    // still run with an asset missing.
    return m_resources.load_sprite(text);
}

// Gives none for an absent field and for a value that is not an array, so the list getters return
// an empty vector in both cases; only the second is reported.
const json* LayoutFieldReader::list(std::string_view key) {
    const json* v = field(key);
    if (v && !v->is_array()) {
        wrong_kind(key, "an array", *v);
        return nullptr;
    }
    return v;
}

Node* LayoutFieldReader::get_node(std::string_view key) {
    const json* v = field(key);
    return v ? read_node(key, *v) : nullptr;
}

std::vector<Node*> LayoutFieldReader::get_node_list(std::string_view key) {
    std::vector<Node*> out;
    // Each element adds one entry, none when it fails to resolve, so positions match the layout's
    // array.
    if (const json* v = list(key))
        for (std::size_t i = 0; i < v->size(); ++i)
            out.push_back(read_node(indexed(key, i), (*v)[i]));
    return out;
}

const Sprite* LayoutFieldReader::get_sprite(std::string_view key) {
    const json* v = field(key);
    return v ? read_sprite(key, *v) : nullptr;
}

std::vector<const Sprite*> LayoutFieldReader::get_sprite_list(std::string_view key) {
    // Missing entries stay in place as none: lists such as dice faces are read by index.
    std::vector<const Sprite*> out;
    if (const json* v = list(key))
        for (std::size_t i = 0; i < v->size(); ++i)
            out.push_back(read_sprite(indexed(key, i), (*v)[i]));
    return out;
}

std::vector<int> LayoutFieldReader::get_int_list(std::string_view key) {
    std::vector<int> out;
    if (const json* v = list(key))
        for (std::size_t i = 0; i < v->size(); ++i) {
            // A bad element, null included, is reported and stays in the list as 0, so later ones
            // keep their index.
            int x = 0;
            read_int(indexed(key, i), (*v)[i], x);
            out.push_back(x);
        }
    return out;
}

std::vector<float> LayoutFieldReader::get_float_list(std::string_view key) {
    std::vector<float> out;
    if (const json* v = list(key))
        for (std::size_t i = 0; i < v->size(); ++i) {
            float x = 0;
            read_float(indexed(key, i), (*v)[i], x);
            out.push_back(x);
        }
    return out;
}

std::vector<std::string> LayoutFieldReader::get_string_list(std::string_view key) {
    std::vector<std::string> out;
    if (const json* v = list(key))
        for (std::size_t i = 0; i < v->size(); ++i) {
            const json& e = (*v)[i];
            if (e.is_string()) {
                out.push_back(e.get<std::string>());
            } else {
                wrong_kind(indexed(key, i), "a string", e);
                // An empty string holds the place of the bad element.
                out.emplace_back();
            }
        }
    return out;
}

std::vector<std::string> LayoutFieldReader::unread_keys() const {
    std::vector<std::string> out;
    // "type", "enabled" and names starting with '_' are exempt, as the component is not expected
    // to ask for them. If it asks for "speed" and the layout says "spede", then "spede" is
    // returned.
    for (const auto& [key, value] : m_entry.items())
        if (key != "type" && key != "enabled" && !key.starts_with('_') && !m_read.contains(key))
            out.push_back(key);
    return out;
}

} // namespace engine
