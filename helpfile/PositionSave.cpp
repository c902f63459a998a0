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

// A lone LF keeps a whole LF-only file in one line; replacing that line would drop the text behind
// the LF, so such a line never counts as a position line and the save adds fresh ones instead.
PositionLine positionLineOf(std::string_view raw, std::u16string_view decoded)
{
    if (raw.find('\n') != std::string_view::npos)
        return PositionLine::None;
    if (decoded.starts_with(kLeftName))
        return PositionLine::Left;
    return decoded.starts_with(kTopName) ? PositionLine::Top : PositionLine::None;
}

std::u16string positionText(std::u16string_view name, double coordinate)
{
    const std::string digits = formatCoordinate(coordinate);
    std::u16string text(name);
    text.append(digits.begin(), digits.end());
    return text;
}

struct EncodedLine {
    std::u16string text;
    std::string bytes;
};

std::optional<EncodedLine> encodedPositionLine(std::u16string_view name, double coordinate)
{
    std::u16string text = positionText(name, coordinate);
    std::optional<std::string> bytes = Cp932Codec::encode(text);
    if (!bytes)
        return std::nullopt;
    return EncodedLine{std::move(text), std::move(*bytes)};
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
        const std::optional<EncodedLine> left = encodedPositionLine(kLeftName, viewer.windowLeft());
        if (!left)
            return false;
        appendLine(bytes, left->bytes);
    }
    if (state.needsTopLine()) {
        const std::optional<EncodedLine> top = encodedPositionLine(kTopName, viewer.windowTop());
        if (!top)
            return false;
        appendLine(bytes, top->bytes);
    }
    return true;
}

} // namespace

bool buildPositionSave(std::string_view original, const ViewerOperations& viewer, PositionSave& save)
{
    const std::optional<EncodedLine> left = encodedPositionLine(kLeftName, viewer.windowLeft());
    const std::optional<EncodedLine> top = encodedPositionLine(kTopName, viewer.windowTop());
    if (!left || !top)
        return false;
    save.shownText.clear();
    save.shownText.reserve(original.size() + original.size() / 8);
    save.fileBytes.clear();
    save.fileBytes.reserve(original.size() + original.size() / 8 + 64);
    PositionState state;
    LineSplitter splitter(original);
    std::string_view raw;
    for (bool first = true; splitter.next(raw); first = false) {
        if (!first)
            save.shownText.append(u"\r\n");
        const size_t lineStart = save.shownText.size();
        Cp932Codec::decodeAppend(raw, save.shownText);
        const PositionLine kind = positionLineOf(raw, std::u16string_view(save.shownText).substr(lineStart));
        if (kind == PositionLine::None) {
            appendLine(save.fileBytes, raw);
            continue;
        }
        kind == PositionLine::Left ? state.meetLeftLine() : state.meetTopLine();
        const EncodedLine& replacement = kind == PositionLine::Left ? *left : *top;
        save.shownText.resize(lineStart);
        save.shownText.append(replacement.text);
        appendLine(save.fileBytes, replacement.bytes);
    }
    // A file without lines is still written as one empty line, like every other text, with its line end.
    if (save.fileBytes.empty())
        save.fileBytes.append(kLineEnd);
    return appendMissingPositionLines(state, viewer, save.fileBytes);
}

} // namespace helpfile
