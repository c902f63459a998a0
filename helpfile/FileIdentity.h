#pragma once

#include <cstdint>
#include <sys/stat.h>

namespace helpfile {

// What tells one version of a file from another: which file it is and when it last changed.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    // Returns the identity of the file that status describes.
    static FileIdentity of(const struct stat& status);

    bool operator==(const FileIdentity&) const = default;
};

} // namespace helpfile
