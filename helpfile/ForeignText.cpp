#include "helpfile/ForeignText.h"

#include "helpfile/Utf8Reading.h"

#include <cstring>

namespace helpfile {

// UTF-32 marks start with the UTF-16 little-endian mark or with NUL bytes, so these cover them.
constexpr std::string_view kByteOrderMarks[] = {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};

ForeignSign foreignSignOf(std::string_view bytes)
{
    for (const std::string_view mark : kByteOrderMarks)
        if (bytes.starts_with(mark))
            return ForeignSign::ByteOrderMark;
    if (std::memchr(bytes.data(), '\0', bytes.size()) != nullptr)
        return ForeignSign::NulByte;
    if (isUtf8WithoutMark(bytes))
        return ForeignSign::Utf8;
    return ForeignSign::None;
}

} // namespace helpfile
