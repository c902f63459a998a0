// Runs pallaview-author's check, fix and convert over arbitrary bytes: nothing crashes, every
// finding lies inside the file and in file order, fix changes nothing but line ends and a second
// fix nothing at all, and code page 932 -> UTF-8 -> code page 932 gives back the original bytes for
// every file that can come back: readable, lines ended by CR LF, no user-defined character and no
// character of two byte forms.
#include "EditorLineModel.h"
#include "authoring/Checker.h"
#include "authoring/Conversion.h"
#include "authoring/LineEndRepair.h"
#include "authoring/Report.h"
#include "helpfile/Cp932Codec.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using helpfile::Cp932Codec;

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

// Every output form and column unit is rendered, one of each per input, chosen by its size.
void checkFindings(const std::string& bytes)
{
    const std::vector<authoring::Diagnostic> diagnostics = authoring::checkHelpFile(bytes, "fuzz.txt");
    for (size_t i = 0; i < diagnostics.size(); ++i) {
        check(diagnostics[i].byteOffset <= bytes.size(), "a finding lies inside the file");
        check(i == 0 || diagnostics[i - 1].byteOffset <= diagnostics[i].byteOffset, "findings come in file order");
    }
    const authoring::ColumnUnit units[]
        = {authoring::ColumnUnit::Char, authoring::ColumnUnit::Byte, authoring::ColumnUnit::Display};
    const authoring::ReportFormat formats[] = {authoring::ReportFormat::Text, authoring::ReportFormat::Json,
        authoring::ReportFormat::Sarif, authoring::ReportFormat::Github};
    authoring::EditorPositions positions(bytes, authoring::TextEncoding::CodePage932, units[bytes.size() % 3]);
    const std::vector<authoring::FileFindings> files{{"help.txt", authoring::placeDiagnostics(diagnostics, positions)}};
    std::ostringstream out;
    authoring::writeReport(files, formats[bytes.size() / 3 % 4], "0", out);
}

void checkFix(const std::string& bytes)
{
    const authoring::LineEndRepair repair = authoring::repairLineEnds(bytes);
    check(editorLineTexts(repair.bytes) == editorLineTexts(bytes), "fix keeps every byte but line ends");
    check(endsEveryLineWithCrLf(repair.bytes), "fix ends every line with CR LF");
    const authoring::LineEndRepair again = authoring::repairLineEnds(repair.bytes);
    check(again.bytes == repair.bytes && !again.changed(), "a second fix changes nothing");
}

// The form that the code page writes for a character, remembered per character.
const std::optional<std::string>& writtenForm(char16_t unit)
{
    static std::unordered_map<char16_t, std::optional<std::string>> forms;
    const auto found = forms.find(unit);
    if (found != forms.end())
        return found->second;
    return forms.emplace(unit, Cp932Codec::encode(std::u16string(1, unit))).first->second;
}

// Readable, no user-defined character, and every character's bytes are the form that the code page
// writes for it: a character with two forms (the NEC and IBM copies) comes back in the other one.
bool comesBackWhole(const std::string& bytes)
{
    for (size_t at = 0; at < bytes.size();) {
        const Cp932Codec::Character character = Cp932Codec::decodeAt(bytes, at);
        if (Cp932Codec::isUndecodable(character.unit) || Cp932Codec::isUserDefined(character.unit)
            || writtenForm(character.unit) != bytes.substr(at, character.length))
            return false;
        at += character.length;
    }
    return endsEveryLineWithCrLf(bytes);
}

void checkConversions(const std::string& bytes)
{
    const authoring::Conversion toUtf8 = authoring::convertToUtf8(bytes);
    check(toUtf8.readsBack, "a conversion to UTF-8 reads back");
    if (toUtf8.bytes) {
        const authoring::Conversion back = authoring::convertFromUtf8(*toUtf8.bytes);
        check(back.readsBack, "a conversion from UTF-8 reads back");
        if (comesBackWhole(bytes))
            check(back.bytes == bytes, "code page 932 -> UTF-8 -> code page 932 gives back the bytes");
    }
    const authoring::Conversion fromUtf8 = authoring::convertFromUtf8(bytes);
    check(fromUtf8.readsBack, "a conversion from UTF-8 reads back");
    if (fromUtf8.bytes) {
        check(endsEveryLineWithCrLf(*fromUtf8.bytes), "code page 932 output ends every line with CR LF");
        check(editorLineTexts(*fromUtf8.bytes).size() == editorLineTexts(std::string(fromUtf8.input)).size(),
            "one output line per input line");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    checkFindings(bytes);
    checkFix(bytes);
    checkConversions(bytes);
    return 0;
}
