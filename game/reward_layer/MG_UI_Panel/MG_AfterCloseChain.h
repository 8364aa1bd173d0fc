// What comes after a reward pop-up has closed: a due gift first, else a due rate-us pop-up, else
// the menu's due guide. The reward, cash reward and gift pop-ups run it when they close.
#pragma once

namespace VevozuVuzeve::UI {

class MG_AfterCloseChain {
public:
    static void Run();
};

} // namespace VevozuVuzeve::UI
