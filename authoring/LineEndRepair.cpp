/*
 * Rebuilds the bytes from EditorLineReader's lines, whose text comes without its end, and counts
 * by the end each had; CR LF raises no count.
 */
#include "authoring/LineEndRepair.h"

#include "authoring/EditorLines.h"

namespace authoring {

LineEndRepair repairLineEnds(std::string_view bytes)
{
    LineEndRepair repair;
    // One spare byte per 16 covers added CRs; shorter lines only cost a regrowth.
    repair.bytes.reserve(bytes.size() + bytes.size() / 16 + 2);
    EditorLineReader reader(bytes);
    EditorLine line;
    while (reader.next(line)) {
        repair.bytes.append(line.text);
        repair.bytes.append("\r\n");
        if (line.end == "\n")
            ++repair.lineFeeds;
        else if (line.end == "\r")
            ++repair.carriageReturns;
        else if (line.end.empty())
            repair.endedLastLine = true;
    }
    return repair;
}

} // namespace authoring
