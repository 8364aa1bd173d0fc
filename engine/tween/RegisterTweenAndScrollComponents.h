// The layout names of the tween library's and the pager's components.
#pragma once

namespace engine {

// Registers "PagedScrollView" with the ComponentRegistry.
void register_tween_and_scroll_components();

} // namespace engine
