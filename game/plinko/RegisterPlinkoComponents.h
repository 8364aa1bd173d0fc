// The Plinko classes layouts can name; the two panels register from the panel table.
#pragma once

namespace Plinko {

void RegisterPlinkoComponents();

} // namespace Plinko
