#pragma once

#include <string>
#include <string_view>

namespace authoring {

// Returns a file name as a POSIX shell takes it back, for the commands that advice suggests: as it
// is when it holds no character the shell treats specially, in single quotes otherwise.
std::string shellWord(std::string_view name);

} // namespace authoring
