#include "authoring/EncodingCheck.h"

#include "authoring/Utf8.h"
#include "helpfile/ForeignText.h"

#include <array>
#include <cstring>

namespace authoring {
namespace {

struct ByteOrderMark {
    std::string_view bytes;
    const char* name;
};

// Longest first: the UTF-32 little-endian mark begins with the UTF-16 one.
constexpr std::array<ByteOrderMark, 4> kForeignMarks{{
    {std::string_view("\xFF\xFE\x00\x00", 4), "UTF-32 (little-endian)"},
    {std::string_view("\x00\x00\xFE\xFF", 4), "UTF-32 (big-endian)"},
    {std::string_view("\xFF\xFE", 2), "UTF-16 (little-endian)"},
    {std::string_view("\xFE\xFF", 2), "UTF-16 (big-endian)"},
}};
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

const ByteOrderMark* foreignMark(std::string_view bytes)
{
    for (const ByteOrderMark& mark : kForeignMarks)
        if (bytes.starts_with(mark.bytes))
            return &mark;
    return nullptr;
}

// With or without a mark, the viewer never writes a UTF-8 file: the same sign decides for both.
Diagnostic utf8Diagnostic(bool withMark)
{
    // The advice to convert names the file, which only the caller knows (see checkHelpFile).
    std::string message = withMark ? "the file is UTF-8 (it starts with a UTF-8 byte-order mark)"
                                   : "the file is UTF-8, not code page 932";
    message += ": the viewer reads code page 932, shows garbage and never saves its position into it";
    return {RuleId::Utf8File, 0, std::move(message), {}};
}

std::string markMessage(const char* name)
{
    return std::string("the file starts with a ") + name
        + " byte-order mark: the viewer reads code page 932, shows garbage and never saves its position into "
          "it; save it as code page 932";
}

} // namespace

// The viewer's own signs of a file in another encoding decide (helpfile::foreignSignOf); the
// marks are named here only to say which one it is.
FileEncoding fileEncoding(std::string_view bytes)
{
    switch (helpfile::foreignSignOf(bytes)) {
    case helpfile::ForeignSign::ByteOrderMark:
        return bytes.starts_with(kUtf8Mark) ? FileEncoding::Utf8 : FileEncoding::Other;
    case helpfile::ForeignSign::Utf8: return FileEncoding::Utf8;
    case helpfile::ForeignSign::NulByte: return FileEncoding::Other;
    case helpfile::ForeignSign::None: break;
    }
    return FileEncoding::CodePage932;
}

std::optional<Diagnostic> encodingDiagnostic(std::string_view bytes)
{
    switch (fileEncoding(bytes)) {
    case FileEncoding::Utf8: return utf8Diagnostic(bytes.starts_with(kUtf8Mark));
    case FileEncoding::CodePage932: return std::nullopt;
    case FileEncoding::Other: break;
    }
    if (const ByteOrderMark* mark = foreignMark(bytes))
        return Diagnostic{RuleId::OtherEncoding, 0, markMessage(mark->name), {}};
    const auto nul = static_cast<std::size_t>(
        static_cast<const char*>(std::memchr(bytes.data(), '\0', bytes.size())) - bytes.data());
    return Diagnostic{RuleId::OtherEncoding, nul,
        "NUL byte: a code page 932 text holds none, so the file is in another encoding or no text; the viewer "
        "shows garbage and never saves its position into it",
        {}};
}

} // namespace authoring
