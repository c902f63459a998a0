#include "helpfile/PositionSave.h"

#include "helpfile/Coordinate.h"
#include "helpfile/Cp932Codec.h"
#include "helpfile/LineKind.h"
#include "helpfile/LineSplitter.h"
#include "helpfile/PositionState.h"

#include <optional>

namespace helpfile {
namespace {

constexpr std::u16string_view kLeftName = u"\u25C74-";
constexpr std::u16string_view kTopName = u"\u25C75-";
constexpr std::string_view kLineEnd = "\r\n";

enum class PositionLine { None, Left, Top };

// A position name is three characters of at most two bytes each, so six bytes decide it; the
// rest of a line is never decoded, which keeps a save at the speed of copying bytes.
constexpr size_t kNameBytes = 6;

// A lone LF keeps a whole LF-only file in one line; replacing that line would drop the text behind
// the LF, so such a line never counts as a position line and the save adds fresh ones instead.
PositionLine positionLineOf(std::string_view raw)
{
    const std::u16string start = Cp932Codec::decode(raw.substr(0, kNameBytes));
    PositionLine kind = PositionLine::None;
    if (start.starts_with(kLeftName))
        kind = PositionLine::Left;
    else if (start.starts_with(kTopName))
        kind = PositionLine::Top;
    if (kind != PositionLine::None && raw.find('\n') != std::string_view::npos)
        return PositionLine::None;
    return kind;
}

// The line in the written form, or nothing when the code page cannot encode it.
std::optional<std::string> encodedPositionLine(std::u16string_view name, double coordinate)
{
    const std::string digits = formatCoordinate(coordinate);
    std::u16string text(name);
    text.append(digits.begin(), digits.end());
    return Cp932Codec::encode(text);
}

void appendLine(std::string& bytes, std::string_view line)
{
    bytes.append(line);
    bytes.append(kLineEnd);
}

// Adds the lines that the final state calls for; the window is asked for its position again.
bool appendMissingPositionLines(const PositionState& state, const ViewerOperations& viewer, std::string& bytes)
{
    if (state.needsLeftLine()) {
        const std::optional<std::string> left = encodedPositionLine(kLeftName, viewer.windowLeft());
        if (!left)
            return false;
        appendLine(bytes, *left);
    }
    if (state.needsTopLine()) {
        const std::optional<std::string> top = encodedPositionLine(kTopName, viewer.windowTop());
        if (!top)
            return false;
        appendLine(bytes, *top);
    }
    return true;
}

} // namespace

bool buildPositionSave(std::string_view original, const ViewerOperations& viewer, std::string& fileBytes)
{
    const std::optional<std::string> left = encodedPositionLine(kLeftName, viewer.windowLeft());
    const std::optional<std::string> top = encodedPositionLine(kTopName, viewer.windowTop());
    if (!left || !top)
        return false;
    fileBytes.clear();
    fileBytes.reserve(original.size() + original.size() / 8 + 64);
    PositionState state;
    LineSplitter splitter(original);
    std::string_view raw;
    while (splitter.next(raw)) {
        const PositionLine kind = raw.starts_with('\x81') ? positionLineOf(raw) : PositionLine::None;
        if (kind == PositionLine::None) {
            appendLine(fileBytes, raw);
            continue;
        }
        kind == PositionLine::Left ? state.meetLeftLine() : state.meetTopLine();
        appendLine(fileBytes, kind == PositionLine::Left ? *left : *top);
    }
    // A file without lines is still written as one empty line, like every other text, with its line end.
    if (fileBytes.empty())
        fileBytes.append(kLineEnd);
    return appendMissingPositionLines(state, viewer, fileBytes);
}

} // namespace helpfile
