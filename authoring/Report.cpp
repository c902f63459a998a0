/*
 * Turns diagnostics with byte offsets into reports for people and for machines. placeDiagnostics
 * comes first and gives each one its line and column; writeReport then sends the placed findings
 * to the writer for the chosen format. The writers share the rule table, which supplies
 * identifiers and severities, and each escapes text for its own reader: URIs, workflow commands or
 * terminals. paddedToCells and terminalSafe also serve other output, such as the rule table at the
 * end.
 */
#include "authoring/Report.h"

#include "authoring/FileAccess.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <ostream>

namespace authoring {
namespace {

using json = nlohmann::ordered_json;

// Folds the related places into the message, since a workflow command marks a single place;
// without any the suffix is empty.
std::string relatedSuffix(const PlacedDiagnostic& diagnostic, Language language)
{
    std::string suffix;
    for (const PlacedRelated& related : diagnostic.related)
        suffix += say(language, MessageKey::RelatedLine, {std::to_string(related.position.line), related.message});
    return suffix;
}

// The word for a severity in text meant for people; the machine formats keep severityName.
std::string severityWord(Severity severity, Language language)
{
    switch (severity) {
    case Severity::Error: return say(language, MessageKey::SeverityError);
    case Severity::Warning: return say(language, MessageKey::SeverityWarning);
    // Note leaves the switch to share the final return, which also gives any value outside the
    // enumeration a word.
    case Severity::Note: break;
    }
    return say(language, MessageKey::SeverityNote);
}

std::string utf8Generic(const std::filesystem::path& path)
{
    // A u8string holds char8_t, which std::string does not accept directly, so the bytes are
    // copied one by one.
    const std::u8string generic = path.generic_u8string();
    return std::string(generic.begin(), generic.end());
}

// An absolute path as a file URI, the system's own path rules splitting off a drive or a server.
std::string fileUriOf(const std::filesystem::path& absolute)
{
    // "C:/docs/help.txt" splits into "C:" and "/docs/help.txt". The root name has to stay apart
    // because fileUri leaves a drive's colon unescaped.
    return fileUri(
        utf8Generic(absolute.root_name()), utf8Generic(absolute.root_directory() / absolute.relative_path()));
}

json positionJson(const Position& position)
{
    return {{"line", position.line}, {"column", position.column}, {"byteOffset", position.byteOffset}};
}

void writeJson(const std::vector<FileFindings>& files, std::ostream& out)
{
    json fileList = json::array();
    for (const FileFindings& findings : files) {
        json diagnostics = json::array();
        for (const PlacedDiagnostic& diagnostic : findings.diagnostics) {
            const Rule& rule = ruleOf(diagnostic.rule);
            json entry = {{"rule", rule.id}, {"severity", severityName(rule.severity)}};
            // Merges line, column and byteOffset into the entry itself instead of nesting them,
            // between the severity and the message.
            entry.update(positionJson(diagnostic.position));
            entry["message"] = diagnostic.message;
            // Set even when nothing is related, so a reader finds an array every time.
            entry["related"] = json::array();
            for (const PlacedRelated& related : diagnostic.related) {
                json place = positionJson(related.position);
                place["message"] = related.message;
                entry["related"].push_back(std::move(place));
            }
            diagnostics.push_back(std::move(entry));
        }
        // A file without findings is listed too, with an empty array.
        fileList.push_back({{"file", findings.file}, {"diagnostics", std::move(diagnostics)}});
    }
    out << json{{"files", std::move(fileList)}}.dump(2, ' ', false, json::error_handler_t::replace) << '\n';
}

// A path as a relative URI reference: unreserved characters and '/' stay, all else is %XX.
std::string uriOf(std::string_view file)
{
    std::string uri;
    for (const char character : file) {
        // The cast matters for bytes from 0x80 up: a negative char would be widened with its sign
        // and print as FFFFFFE3 instead of E3.
        const auto byte = static_cast<unsigned char>(character);
        const bool keep = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')
            || byte == '-' || byte == '.' || byte == '_' || byte == '~' || byte == '/';
        if (keep) {
            uri.push_back(character);
        } else {
            // Room for '%', two hex digits and the terminator. A space becomes "%20", and the
            // three bytes of "あ" become "%E3%81%82".
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            uri += escaped;
        }
    }
    return uri;
}

// The base that relative file names are relative to: the folder the program ran in.
constexpr const char* kSourceRoot = "%SRCROOT%";

// Where code scanning finds a file: a name relative to the run's folder stays relative, on
// %SRCROOT%; an absolute one becomes a file URI.
json sarifArtifact(const std::string& file)
{
    const std::filesystem::path path = pathFromArgument(file);
    // A Windows name such as "C:notes.txt" is not absolute, yet it depends on the drive's current
    // folder and not on the run's, so it is made absolute below.
    if (!path.is_absolute() && !path.has_root_name())
        return {{"uri", uriOf(utf8Generic(path))}, {"uriBaseId", kSourceRoot}};
    return {{"uri", fileUriOf((path.is_absolute() ? path : std::filesystem::absolute(path)).lexically_normal())}};
}

// The region has a start only, as a diagnostic carries one position and no length.
json sarifLocation(const json& artifact, const Position& position)
{
    return {{"physicalLocation",
        {{"artifactLocation", artifact},
            {"region", {{"startLine", position.line}, {"startColumn", position.column}}}}}};
}

std::string_view sarifLevel(Severity severity)
{
    return severityName(severity); // SARIF's levels are named like ours
}

// Keeps the order of rules(), because each result's ruleIndex points into this list.
json sarifRules(Language language)
{
    json list = json::array();
    for (const Rule& rule : rules())
        list.push_back({{"id", rule.id}, {"shortDescription", {{"text", say(language, rule.summary)}}},
            {"defaultConfiguration", {{"level", sarifLevel(rule.severity)}}}});
    return list;
}

json sarifResult(const PlacedDiagnostic& diagnostic, const json& artifact)
{
    const Rule& rule = ruleOf(diagnostic.rule);
    // json::array is spelled out for the locations: a braced list with one JSON value can be taken
    // for that value itself instead of an array around it.
    json result = {{"ruleId", rule.id}, {"ruleIndex", ruleIndex(diagnostic.rule)}, {"level", sarifLevel(rule.severity)},
        {"message", {{"text", diagnostic.message}}},
        {"locations", json::array({sarifLocation(artifact, diagnostic.position)})}};
    if (!diagnostic.related.empty()) {
        json related = json::array();
        for (std::size_t i = 0; i < diagnostic.related.size(); ++i) {
            json place = sarifLocation(artifact, diagnostic.related[i].position);
            // The index is enough as an id, which has to be unique only within its own result.
            place["id"] = i;
            place["message"] = {{"text", diagnostic.related[i].message}};
            related.push_back(std::move(place));
        }
        result["relatedLocations"] = std::move(related);
    }
    return result;
}

// Results of every file go into one run. The artifact is made once per file and shared by its
// results, and it also tells whether the log needs a base folder.
void writeSarif(
    const std::vector<FileFindings>& files, const std::string& version, Language language, std::ostream& out)
{
    json results = json::array();
    bool anyRelative = false;
    for (const FileFindings& findings : files) {
        const json artifact = sarifArtifact(findings.file);
        // The presence of uriBaseId marks a relative name, so the choice made in sarifArtifact is
        // not repeated here.
        anyRelative = anyRelative || artifact.contains("uriBaseId");
        for (const PlacedDiagnostic& diagnostic : findings.diagnostics)
            results.push_back(sarifResult(diagnostic, artifact));
    }
    const json driver = {{"name", "pallaview-author"}, {"version", version},
        {"informationUri", "https://pallaview.org/"}, {"rules", sarifRules(language)}};
    // The log declares that columns count UTF-16 units; the positions arrive ready-made and are
    // written as they are.
    json run = {{"tool", {{"driver", driver}}}, {"columnKind", "utf16CodeUnits"}};
    // SARIF takes English for granted; a log in Japanese says so.
    if (language == Language::Japanese)
        run["language"] = "ja-JP";
    if (anyRelative) {
        // With the error code current_path does not throw. If the folder can't be read, the base
        // is left out and the log is still written.
        std::error_code error;
        const std::filesystem::path here = std::filesystem::current_path(error);
        if (!error)
            run["originalUriBaseIds"] = {{kSourceRoot, {{"uri", fileUriOf(here / "")}}}};
    }
    run["results"] = std::move(results);
    const json log = {{"$schema", "https://json.schemastore.org/sarif-2.1.0.json"}, {"version", "2.1.0"},
        {"runs", json::array({std::move(run)})}};
    out << log.dump(2, ' ', false, json::error_handler_t::replace) << '\n';
}

// GitHub's workflow commands end a property at ',' and the command at '::'; '%', CR and LF are escaped too.
std::string githubEscaped(std::string_view text, bool property)
{
    // A single pass over the input, so the '%' of an inserted escape is not escaped again. As a
    // property "C:/a,b" becomes "C%3A/a%2Cb"; as a message it stays unchanged.
    std::string escaped;
    for (const char character : text) {
        switch (character) {
        case '%': escaped += "%25"; break;
        case '\r': escaped += "%0D"; break;
        case '\n': escaped += "%0A"; break;
        case ':': escaped += property ? "%3A" : ":"; break;
        case ',': escaped += property ? "%2C" : ","; break;
        default: escaped.push_back(character);
        }
    }
    return escaped;
}

// Differs from severityName in one word: the workflow command for a note is "notice".
std::string_view githubCommand(Severity severity)
{
    switch (severity) {
    case Severity::Error: return "error";
    case Severity::Warning: return "warning";
    case Severity::Note: return "notice";
    }
    return "notice";
}

// Only exactly 1 takes the singular key, so 0 is worded as a plural.
std::string counted(std::size_t count, MessageKey one, MessageKey many, Language language)
{
    return say(language, count == 1 ? one : many, {std::to_string(count)});
}

void writeGithub(const std::vector<FileFindings>& files, Language language, std::ostream& out)
{
    // Indexed by the severity's numeric value, so the enumerators have to stay within 0 to 2.
    std::size_t bySeverity[3] = {0, 0, 0};
    for (const FileFindings& findings : files) {
        // Escaping for the command runs before terminalSafe. A line feed is thus already "%0A",
        // which the log turns back into a line break, and only the remaining controls show as
        // "\x1B" and the like.
        for (const PlacedDiagnostic& diagnostic : findings.diagnostics) {
            const Rule& rule = ruleOf(diagnostic.rule);
            ++bySeverity[static_cast<int>(rule.severity)];
            // The workflow log is shown on terminals too: no control character reaches it raw.
            out << "::" << githubCommand(rule.severity) << " file=" << terminalSafe(githubEscaped(findings.file, true))
                << ",line=" << diagnostic.position.line << ",col=" << diagnostic.position.column
                << ",title=" << githubEscaped(rule.id, true) << "::"
                << terminalSafe(githubEscaped(
                       diagnostic.message + relatedSuffix(diagnostic, language) + " [" + std::string(rule.id) + "]",
                       false))
                << '\n';
        }
    }
    // Written even without findings, and files.size() counts the files that had none.
    out << say(language, MessageKey::GithubSummary,
        {counted(bySeverity[static_cast<int>(Severity::Error)], MessageKey::CountErrorOne, MessageKey::CountErrors,
             language),
            counted(bySeverity[static_cast<int>(Severity::Warning)], MessageKey::CountWarningOne,
                MessageKey::CountWarnings, language),
            counted(bySeverity[static_cast<int>(Severity::Note)], MessageKey::CountNoteOne, MessageKey::CountNotes,
                language),
            counted(files.size(), MessageKey::CountFileOne, MessageKey::CountFiles, language)})
        << '\n';
}

} // namespace

std::string fileUri(std::string_view rootName, std::string_view rootedPath)
{
    if (rootName.starts_with("//")) // a Windows server share, \\server\share
        return "file://" + uriOf(rootName.substr(2)) + uriOf(rootedPath);
    const std::string drive = rootName.empty() ? "" : "/" + std::string(rootName); // "C:" stays as it is
    return "file://" + drive + uriOf(rootedPath);
}

// The positions must be built over the same bytes that the offsets count in. The order of
// diagnostics and of their related places is kept, and messages are copied unchanged.
std::vector<PlacedDiagnostic> placeDiagnostics(const std::vector<Diagnostic>& diagnostics, EditorPositions& positions)
{
    std::vector<PlacedDiagnostic> placed;
    placed.reserve(diagnostics.size());
    for (const Diagnostic& diagnostic : diagnostics) {
        PlacedDiagnostic entry{diagnostic.rule, positions.locate(diagnostic.byteOffset), diagnostic.message, {}};
        for (const RelatedPlace& related : diagnostic.related)
            entry.related.push_back({positions.locate(related.byteOffset), related.message});
        placed.push_back(std::move(entry));
    }
    return placed;
}

// Related places repeat the file's name, as they lie in the same file as their diagnostic. A file
// without findings writes nothing.
void writeTextDiagnostics(const FileFindings& findings, std::ostream& out, Language language)
{
    const std::string file = terminalSafe(findings.file);
    const std::string note = severityWord(Severity::Note, language);
    for (const PlacedDiagnostic& diagnostic : findings.diagnostics) {
        const Rule& rule = ruleOf(diagnostic.rule);
        out << file << ':' << diagnostic.position.line << ':' << diagnostic.position.column << ": "
            << severityWord(rule.severity, language) << ": " << terminalSafe(diagnostic.message) << " [" << rule.id
            << "]\n";
        for (const PlacedRelated& related : diagnostic.related)
            out << file << ':' << related.position.line << ':' << related.position.column << ": " << note << ": "
                << terminalSafe(related.message) << '\n';
    }
}

std::string terminalSafe(std::string_view utf8)
{
    std::string safe;
    safe.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        // At the last byte next is 0, which is outside the C1 range, so a lone 0xC2 at the end is
        // kept and nothing past the text is read.
        const auto next = at + 1 < utf8.size() ? static_cast<unsigned char>(utf8[at + 1]) : 0;
        char escaped[8];
        if (byte < 0x20 || byte == 0x7F) {
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            safe += escaped;
        } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) { // U+0080 to U+009F in UTF-8
            std::snprintf(escaped, sizeof escaped, "\\u%04X", next);
            safe += escaped;
            // The second byte is part of the escape already written.
            ++at;
        } else {
            safe.push_back(utf8[at]);
        }
    }
    return safe;
}

// version reaches only the SARIF form, and the JSON form takes no language because its own keys
// are fixed.
void writeReport(const std::vector<FileFindings>& files, ReportFormat format, const std::string& version,
    std::ostream& out, Language language)
{
    switch (format) {
    case ReportFormat::Text:
        for (const FileFindings& findings : files)
            writeTextDiagnostics(findings, out, language);
        break;
    case ReportFormat::Json: writeJson(files, out); break;
    case ReportFormat::Sarif: writeSarif(files, version, language, out); break;
    case ReportFormat::Github: writeGithub(files, language, out); break;
    }
}

std::string paddedToCells(std::string text, std::size_t cells)
{
    std::size_t width = 0;
    for (const char byte : text) {
        const auto unit = static_cast<unsigned char>(byte);
        // Bytes 0x80 to 0xBF continue a character and add nothing. "é" (C3 A9) counts 1 and "あ"
        // (E3 81 82) counts 2, so "あa" padded to 5 cells gets two blanks.
        if (unit < 0x80 || unit >= 0xC0) // one per character: the first byte of it
            width += unit >= 0xE0 ? 2 : 1; // three- and four-byte characters are the wide ones here
    }
    // Longer text is returned whole; without the test the unsigned subtraction would wrap to a
    // huge count.
    if (width < cells)
        text.append(cells - width, ' ');
    return text;
}

void writeRuleTable(bool markdown, std::ostream& out, Language language)
{
    if (markdown)
        out << say(language, MessageKey::RuleTableHeader) << "\n|---|---|---|---|\n";
    for (const Rule& rule : rules()) {
        if (markdown) {
            out << "| `" << rule.id << "` | " << severityWord(rule.severity, language) << " | " << rule.command << " | "
                << say(language, rule.summary) << " |\n";
            continue;
        }
        // The longest identifiers have 19 characters, so a column of 21 leaves at least two blanks
        // after them.
        out << "  " << paddedToCells(std::string(rule.id), 21)
            << paddedToCells(severityWord(rule.severity, language), 8) << say(language, rule.summary) << '\n';
    }
}

} // namespace authoring
