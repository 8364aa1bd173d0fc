// The Plinko classes layouts can name.
#pragma once

namespace Plinko {

void RegisterPlinkoComponents();

} // namespace Plinko
