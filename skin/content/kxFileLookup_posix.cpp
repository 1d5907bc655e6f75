/*
 * Tries the exact path, then scans its folder (the current one when the path has no separator) for
 * a regular file whose name matches the last part after ASCII upper-casing. It returns the first
 * match in directory order.
 */
#include <filesystem>
#include <system_error>

#include "skin/content/kxFileLookup.h"
#include "toolkit/SysUtils.h"

namespace kx {

tk::String FindFileNoCase(const tk::String& Path) {
  if (tk::FileExists(Path)) return Path;
  size_t cut = Path.find_last_of(L"/\\");
  tk::String dir = cut == tk::String::npos ? tk::String(L".") : Path.substr(0, cut + 1);
  tk::String want = tk::UpperCaseAscii(cut == tk::String::npos ? Path : Path.substr(cut + 1));
  if (want.empty()) return {};
  std::error_code ec;
  // A folder that cannot be opened, or an error during the scan, ends the search with an empty
  // result.
  for (std::filesystem::directory_iterator it(tk::ToUtf8(dir), ec), end; !ec && it != end; it.increment(ec)) {
    tk::String name = tk::FromUtf8(it->path().filename().string());
    if (tk::UpperCaseAscii(name) == want && it->is_regular_file(ec)) return cut == tk::String::npos ? name : dir + name;
  }
  return {};
}

}  // namespace kx
