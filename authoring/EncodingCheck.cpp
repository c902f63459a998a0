#include "authoring/EncodingCheck.h"

#include "authoring/Utf8.h"
#include "helpfile/ForeignText.h"

#include <array>
#include <cstring>

namespace authoring {
namespace {

struct ByteOrderMark {
    std::string_view bytes;
    MessageKey name;
};

// Longest first: the UTF-32 little-endian mark begins with the UTF-16 one.
constexpr std::array<ByteOrderMark, 4> kForeignMarks{{
    {std::string_view("\xFF\xFE\x00\x00", 4), MessageKey::MarkUtf32Le},
    {std::string_view("\x00\x00\xFE\xFF", 4), MessageKey::MarkUtf32Be},
    {std::string_view("\xFF\xFE", 2), MessageKey::MarkUtf16Le},
    {std::string_view("\xFE\xFF", 2), MessageKey::MarkUtf16Be},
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
// The advice to convert names the file, which only the caller knows (see checkHelpFile).
Diagnostic utf8Diagnostic(bool withMark, Language language)
{
    return {RuleId::Utf8File, 0, say(language, withMark ? MessageKey::Utf8WithMark : MessageKey::Utf8WithoutMark), {}};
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

std::optional<Diagnostic> encodingDiagnostic(std::string_view bytes, Language language)
{
    switch (fileEncoding(bytes)) {
    case FileEncoding::Utf8: return utf8Diagnostic(bytes.starts_with(kUtf8Mark), language);
    case FileEncoding::CodePage932: return std::nullopt;
    case FileEncoding::Other: break;
    }
    if (const ByteOrderMark* mark = foreignMark(bytes))
        return Diagnostic{
            RuleId::OtherEncoding, 0, say(language, MessageKey::ForeignMark, {say(language, mark->name)}), {}};
    const auto nul = static_cast<std::size_t>(
        static_cast<const char*>(std::memchr(bytes.data(), '\0', bytes.size())) - bytes.data());
    return Diagnostic{RuleId::OtherEncoding, nul, say(language, MessageKey::NulByte), {}};
}

} // namespace authoring
