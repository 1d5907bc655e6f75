#include "skin/dialogs/kxDialogAdoption.h"

namespace kx {

// Dialogs keep the system's look until the dialog adapter draws them; an
// empty entry of the manager's table already takes no window, so there is
// nothing to register yet.
void RegisterDialogAdoption() {}

}  // namespace kx
