/*
 * Windows already matches names without regard to case, so only existence is checked.
 */
#include "skin/content/kxFileLookup.h"

#include "toolkit/SysUtils.h"

namespace kx {

tk::String FindFileNoCase(const tk::String& Path) { return tk::FileExists(Path) ? Path : tk::String(); }

}  // namespace kx
