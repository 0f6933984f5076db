// Resolving a picture named inside a resource file (a map's tile set, an atlas sheet's texture): names are
// relative to the folder of the file that names them, and may not reach outside the resource tree.
#pragma once

#include <string>

namespace ferry {

// `dir` joined with the relative `name`, with "." and ".." resolved; "" when the name is absolute or would
// climb above the start of `dir` (the resource root for a relative folder, "/" for an absolute one).
std::string joinResourcePath(const std::string& dir, const std::string& name);

// The folder part of a file name ("" when it has none).
std::string resourceDirOf(const std::string& file);

}  // namespace ferry
