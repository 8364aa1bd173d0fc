// Names of enumeration members for messages: the member's name, or the value's number when no
// member has that value (the panel types leave a gap at 12).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace VevozuVuzeve {

// names[i] is the member with value i; an empty entry marks a value without a member.
inline std::string MG_EnumName(int value, std::span<const std::string_view> names) {
    if (value >= 0 && value < static_cast<int>(names.size()) && !names[value].empty())
        return std::string(names[value]);
    return std::to_string(value);
}

} // namespace VevozuVuzeve
