/*
 * Copies device, inode, size and modification time from a stat result into fixed-width fields; the
 * nanoseconds can tell apart changes within one second.
 */
#include "helpfile/FileIdentity.h"

namespace helpfile {

FileIdentity FileIdentity::of(const struct stat& status)
{
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
                        static_cast<std::int64_t>(status.st_size), static_cast<std::int64_t>(status.st_mtim.tv_sec),
                        static_cast<std::int64_t>(status.st_mtim.tv_nsec)};
}

} // namespace helpfile
