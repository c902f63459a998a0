#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What the file-system layer's implementations share: the reading that File builds on one
// positional read of each system, and the names of our temporary files. Internal to helpfile.
namespace helpfile::fs {

struct NativeHandle;

namespace shared {

// Reads up to size bytes at offset; short only at the end of the file; -1 on error. One per system.
long long readAt(const NativeHandle& handle, char* into, std::size_t size, std::uint64_t offset);
// The file's present size in bytes; -1 on error. One per system.
long long sizeOf(const NativeHandle& handle);

// Our temporary files beside "name" are called ".name.pallaview-" and six letters or digits (UTF-8 names).
std::string temporaryPrefix(const std::string& fileName);
std::string randomSuffix();
bool isOurTemporaryName(std::string_view name, const std::string& prefix);

} // namespace shared
} // namespace helpfile::fs
