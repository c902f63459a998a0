#pragma once

#include "authoring/Diagnostic.h"
#include "authoring/EditorLines.h"

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace authoring {

// A related place with its line and column.
struct PlacedRelated {
    Position position;
    std::string message;
};

// A diagnostic with its line and column.
struct PlacedDiagnostic {
    RuleId rule;
    Position position;
    std::string message;
    std::vector<PlacedRelated> related;
};

// The findings of one file, as the command line named it.
struct FileFindings {
    std::string file;
    std::vector<PlacedDiagnostic> diagnostics;
};

// Output forms of check.
enum class ReportFormat { Text, Json, Sarif, Github };

// Gives each diagnostic and related place its line and column.
std::vector<PlacedDiagnostic> placeDiagnostics(const std::vector<Diagnostic>& diagnostics, EditorPositions& positions);

// Writes the findings of every file in the chosen form; version goes into SARIF's tool entry.
// Messages are in the language they were made in; language gives the words of the report itself.
void writeReport(const std::vector<FileFindings>& files, ReportFormat format, const std::string& version,
    std::ostream& out, Language language = Language::English);

// Returns the file URI of an absolute path in its generic form, split into its root name ("" on
// POSIX, "C:" for a Windows drive, "//server" for a share) and the rest ("/docs/help.txt"):
// file:///docs/help.txt, file:///C:/docs/help.txt, file://server/docs/help.txt.
std::string fileUri(std::string_view rootName, std::string_view rootedPath);

// Writes one file's diagnostics as "FILE:LINE:COLUMN: SEVERITY: MESSAGE [RULE]" lines, each
// related place on its own "note:" line after it; the severity in the words of language.
void writeTextDiagnostics(const FileFindings& findings, std::ostream& out, Language language = Language::English);

// Returns UTF-8 text fit for a terminal: every C0 control (tab included), DEL and every C1
// control shows escaped ("\x1B", "\u009B"), so a heading cannot move the cursor or recolour the
// screen; all other text, bytes that are no UTF-8 included, stays as it is.
std::string terminalSafe(std::string_view utf8);

// Writes the rule table: aligned text for --help and `rules`, or a Markdown table for the README.
void writeRuleTable(bool markdown, std::ostream& out, Language language);

// Returns text with blanks after it up to cells wide, a wide (CJK) character taking two cells.
std::string paddedToCells(std::string text, std::size_t cells);

} // namespace authoring
