#include "skin/forms/kxMenuAdoption.h"

namespace kx {

// Popup menus keep the system's look until the menu engine draws them; an
// empty entry of the manager's table already adopts and paints nothing, so
// there is nothing to register yet.
void RegisterMenuAdoption() {}

}  // namespace kx
