// Runs every pass over arbitrary bytes and checks the save against a small independent model of
// the file format: non-position lines keep their bytes in order, a second save changes nothing
// but coordinates, and the contents read the saved position back.
#include "KeepingViewer.h"
#include "helpfile/ForeignText.h"
#include "helpfile/HelpFile.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using helpfile::HelpFileMode;


const std::filesystem::path& workDirectory()
{
    static const std::filesystem::path directory = [] {
        auto path = std::filesystem::temp_directory_path() / ("pallaview-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return directory;
}

// Writes the file as a reader's is found: saved a while ago, since the save leaves a file written a
// moment ago to the program that may still be writing it.
void writeBytes(const std::string& bytes)
{
    {
        std::ofstream out(workDirectory() / "help.txt", std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::error_code error;
    std::filesystem::last_write_time(workDirectory() / "help.txt",
        std::filesystem::file_time_type::clock::now() - std::chrono::hours(1), error);
}

std::string readBytes()
{
    std::ifstream in(workDirectory() / "help.txt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

// The model: lines end at CR LF or a lone CR; a position line starts with ◇ (81 9E), the digit
// and '-', and holds no LF.
std::vector<std::string> modelLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r') {
            line += bytes[i];
            continue;
        }
        lines.push_back(line);
        line.clear();
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

char positionDigit(const std::string& line)
{
    if (line.size() < 4 || line.compare(0, 2, "\x81\x9e") != 0 || line[3] != '-' || line.find('\n') != std::string::npos)
        return 0;
    return line[2] == '4' || line[2] == '5' ? line[2] : 0;
}

std::string modelCoordinate(double twips)
{
    const long long whole = std::llround(twips);
    return (whole < 0 ? "-" : " ") + std::to_string(whole < 0 ? -whole : whole);
}

std::string modelSave(const std::string& original, double left, double top)
{
    const std::string leftLine = "\x81\x9e" "4-" + modelCoordinate(left) + "\r\n";
    const std::string topLine = "\x81\x9e" "5-" + modelCoordinate(top) + "\r\n";
    const std::vector<std::string> lines = modelLines(original);
    std::string saved = lines.empty() ? "\r\n" : "";
    int state = 0;
    for (const std::string& line : lines) {
        const char digit = positionDigit(line);
        if (digit == '4')
            state = state == 2 ? 3 : 1;
        if (digit == '5')
            state = state == 1 ? 3 : 2;
        saved += digit == '4' ? leftLine : digit == '5' ? topLine : line + "\r\n";
    }
    if (state == 0 || state == 2)
        saved += leftLine;
    if (state == 0 || state == 1)
        saved += topLine;
    return saved;
}

std::uint32_t hashOf(const uint8_t* data, size_t size)
{
    std::uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    return hash;
}

// A whole or quarter coordinate in the window's range, so float read-back is exact.
double coordinateFrom(std::uint32_t bits)
{
    return static_cast<double>(static_cast<std::int16_t>(bits & 0xFFFF)) + ((bits >> 16) & 3) * 0.25;
}

KeepingViewer runPass(HelpFileMode mode, const std::u16string& selected = {}, double left = 0, double top = 0)
{
    KeepingViewer viewer;
    viewer.selectedEntry = selected;
    viewer.left = left;
    viewer.top = top;
    helpfile::ProcessHelpFile(mode, viewer, workDirectory());
    check(viewer.noticeCount == 0, "an existing file never shows the notice");
    check(viewer.highestEntryIndexWritten <= 32766, "no entry is written beyond the list's last index");
    check(static_cast<int>(viewer.entries.size()) == viewer.highestEntryIndexWritten + 1,
          "entries are written in order, none skipped");
    return viewer;
}

void checkReadingModes(const std::string& bytes, std::uint32_t hash)
{
    writeBytes(bytes);
    const KeepingViewer contents = runPass(HelpFileMode::Contents);
    const std::u16string selected = contents.entries.empty() ? u"" : contents.entries[hash % contents.entries.size()];
    runPass(HelpFileMode::Topic, selected);
    const KeepingViewer whole = runPass(HelpFileMode::WholeText);
    check(readBytes() == bytes, "reading passes leave the file alone");
    size_t lineEnds = 0;
    for (size_t i = 0; i + 1 < whole.topicText.size(); ++i)
        lineEnds += whole.topicText[i] == u'\r' && whole.topicText[i + 1] == u'\n';
    const size_t lines = modelLines(bytes).size();
    check(lineEnds == (lines == 0 ? 0 : lines - 1), "the whole text joins every line with one CR LF");
}

// A byte-order mark or a NUL byte shows that the file is no code page 932 text.
bool modelIsForeign(const std::string& bytes)
{
    for (const char* mark : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"})
        if (bytes.starts_with(mark))
            return true;
    return bytes.find('\0') != std::string::npos;
}

void checkSaves(const std::string& bytes, std::uint32_t hash)
{
    const double left = coordinateFrom(hash);
    const double top = coordinateFrom(hash >> 7);
    writeBytes(bytes);
    runPass(HelpFileMode::SavePosition, {}, left, top);
    const std::string saved = readBytes();
    // Whether bytes read as UTF-8 is the file module's own judgement, held to its table of cases;
    // here every file so judged must stay as it is.
    if (modelIsForeign(bytes) || helpfile::foreignSignOf(bytes) == helpfile::ForeignSign::Utf8) {
        check(saved == bytes, "a file in another encoding is never written");
        return;
    }
    check(saved == modelSave(bytes, left, top), "a save keeps every other line's bytes and fixes the position lines");

    const double left2 = coordinateFrom(hash >> 11);
    const double top2 = coordinateFrom(hash >> 13);
    runPass(HelpFileMode::SavePosition, {}, left2, top2);
    const std::string saved2 = readBytes();
    check(saved2 == modelSave(saved, left2, top2), "a second save keeps the bytes of the first");
    check(modelLines(saved2).size() == modelLines(saved).size(), "a second save adds no line");

    const KeepingViewer contents = runPass(HelpFileMode::Contents, {}, 1e9, 1e9);
    check(contents.left == static_cast<float>(std::llround(left2)), "contents read the saved left back");
    check(contents.top == static_cast<float>(std::llround(top2)), "contents read the saved top back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::uint32_t hash = hashOf(data, size);
    checkReadingModes(bytes, hash);
    checkSaves(bytes, hash);
    return 0;
}
