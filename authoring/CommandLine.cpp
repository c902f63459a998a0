#include "authoring/CommandLine.h"

#include "authoring/Checker.h"
#include "authoring/Conversion.h"
#include "authoring/Document.h"
#include "authoring/FileAccess.h"
#include "authoring/LineEndRepair.h"
#include "authoring/Outline.h"
#include "authoring/Report.h"
#include "helpfile/ForeignText.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <utility>

#ifndef PALLAVIEW_VERSION
#define PALLAVIEW_VERSION "0"
#endif

namespace authoring {
namespace {

const std::string kProgram = "pallaview-author";
const std::string kStandardStream = "-"; // standard input as IN or FILE, standard output as OUT

// "/dev/stdout" is written as "-" is: through the program's own output stream, not replaced as a file.
bool isStandardOutput(const std::string& output)
{
    return output == kStandardStream || output == "/dev/stdout";
}

const std::map<std::string, ReportFormat> kReportFormats{{"text", ReportFormat::Text}, {"json", ReportFormat::Json},
    {"sarif", ReportFormat::Sarif}, {"github", ReportFormat::Github}};
const std::map<std::string, ColumnUnit> kColumnUnits{
    {"char", ColumnUnit::Char}, {"byte", ColumnUnit::Byte}, {"display", ColumnUnit::Display}};
const std::map<std::string, Severity> kFailLevels{
    {"error", Severity::Error}, {"warning", Severity::Warning}, {"note", Severity::Note}};

// What the sub-commands read from their options.
struct Options {
    std::vector<std::string> files;
    std::string format = "text";
    std::string columnUnit = "char";
    std::string failLevel = "error";
    bool dryRun = false;
    std::string from;
    std::string to;
    std::string output;
    bool inPlace = false;
};

class Runner {
public:
    Runner(std::istream& in, std::ostream& out, std::ostream& err)
        : m_in(in)
        , m_out(out)
        , m_err(err)
    {
    }

    int check(const Options& options)
    {
        std::vector<FileFindings> reports;
        bool found = false;
        bool failed = false;
        const ReportFormat format = kReportFormats.at(options.format);
        // SARIF counts columns in UTF-16 units only, so it takes characters whatever was asked.
        const ColumnUnit unit = format == ReportFormat::Sarif ? ColumnUnit::Char : kColumnUnits.at(options.columnUnit);
        for (const std::string& file : options.files) {
            std::optional<helpfile::HelpFileContents> contents = read(file);
            if (!contents) {
                failed = true;
                continue;
            }
            const std::vector<Diagnostic> diagnostics = checkHelpFile(contents->bytes, file);
            found = found || reachesLevel(diagnostics, kFailLevels.at(options.failLevel));
            EditorPositions positions(contents->bytes, TextEncoding::CodePage932, unit);
            reports.push_back({file, placeDiagnostics(diagnostics, positions)});
        }
        writeReport(reports, format, PALLAVIEW_VERSION, m_out);
        return failed ? kExitCannotRun : found ? kExitFindings : kExitClean;
    }

    int fix(const Options& options)
    {
        const std::string& file = options.files.front();
        if (file == kStandardStream)
            return cannotRun("fix needs a file, not standard input: it repairs the file in place");
        std::optional<helpfile::HelpFileContents> contents = read(file);
        if (!contents)
            return kExitCannotRun;
        LineEndRepair repair = repairLineEnds(contents->bytes);
        const bool repairable = isRepairable(file, contents->bytes);
        const bool writes = repairable && repair.changed() && !options.dryRun;
        // The result is checked before it is written and then handed over, not copied: the file,
        // its repair and the replacement's own reading stay within three times its size.
        std::string result = repairable ? std::move(repair.bytes) : std::move(contents->bytes);
        CheckedText checked = checkedText(file, result, options);
        bool written = false;
        std::string reason;
        if (writes) {
            // Built from what the file holds at the swap, so another program's edit is repaired
            // (and checked) too, and what is described below is what the file then holds; the
            // first build is of the content already repaired.
            bool first = true;
            const auto build = [&](std::string_view source, std::string& bytes) {
                if (helpfile::foreignSignOf(source) != helpfile::ForeignSign::None)
                    return false;
                if (std::exchange(first, false)) {
                    bytes = std::move(result);
                } else {
                    repair = repairLineEnds(source);
                    bytes = std::move(repair.bytes);
                    checked = checkedText(file, bytes, options);
                }
                return true;
            };
            written = replaceFile(pathFromArgument(file), std::move(*contents), build,
                "changed meanwhile into no code page 932 text; not written", reason);
        }
        describeRepair(file, repair, !written);
        if (writes && !written)
            return cannotRun(file + ": " + reason);
        writeTextDiagnostics(checked.findings, m_out);
        return checked.found ? kExitFindings : kExitClean;
    }

    int convert(const Options& options)
    {
        const std::string& file = options.files.front();
        if (!options.inPlace && options.output.empty())
            return cannotRun("convert needs -o OUT or --in-place");
        if (options.inPlace && file == kStandardStream)
            return cannotRun("--in-place needs a file, not standard input");
        std::error_code error;
        if (!options.inPlace && file != kStandardStream && !isStandardOutput(options.output)
            && std::filesystem::equivalent(pathFromArgument(file), pathFromArgument(options.output), error))
            return cannotRun(options.output + " is the input file; give --in-place to convert it in place");
        std::optional<helpfile::HelpFileContents> contents = read(file);
        if (!contents)
            return kExitCannotRun;
        Conversion conversion
            = options.from.empty() ? convertToUtf8(contents->bytes) : convertFromUtf8(contents->bytes);
        EditorPositions positions(
            conversion.input, options.from.empty() ? TextEncoding::CodePage932 : TextEncoding::Utf8, ColumnUnit::Char);
        writeTextDiagnostics({file, placeDiagnostics(conversion.diagnostics, positions)}, m_err);
        if (!conversion.readsBack)
            return cannotRun(file + ": the converted text does not read back as the input; nothing written");
        if (!conversion.bytes) {
            m_err << kProgram << ": " << terminalSafe(file) << ": not converted, nothing was written\n";
            return kExitFindings;
        }
        return writeConversion(std::move(*conversion.bytes), options, std::move(*contents));
    }

    int outline(const Options& options)
    {
        const std::string& file = options.files.front();
        std::optional<helpfile::HelpFileContents> contents = read(file);
        if (!contents)
            return kExitCannotRun;
        // The viewer would list garbage: say what the file is and how to convert it instead.
        if (std::optional<Diagnostic> wrong = wrongEncodingDiagnostic(contents->bytes, file)) {
            EditorPositions positions(contents->bytes, TextEncoding::CodePage932, ColumnUnit::Char);
            writeTextDiagnostics({file, placeDiagnostics({*wrong}, positions)}, m_err);
            return kExitFindings;
        }
        writeOutline(contents->bytes, readDocument(contents->bytes), options.format == "json", m_out);
        return kExitClean;
    }

    int cannotRun(const std::string& reason)
    {
        m_err << kProgram << ": " << terminalSafe(reason) << '\n';
        return kExitCannotRun;
    }

    // A report that did not reach standard output is no report: the run could not be done.
    int standardOutputWritten(int status)
    {
        m_out.flush();
        if (m_out)
            return status;
        return cannotRun("standard output cannot be written; the output is incomplete");
    }

private:
    std::optional<helpfile::HelpFileContents> read(const std::string& file)
    {
        if (file == kStandardStream)
            return readStandardInput();
        std::string reason;
        std::optional<helpfile::HelpFileContents> contents = readInputFile(pathFromArgument(file), reason);
        if (!contents)
            cannotRun(file + ": " + reason);
        return contents;
    }

    std::optional<helpfile::HelpFileContents> readStandardInput()
    {
        helpfile::HelpFileContents contents;
        contents.bytes.assign(std::istreambuf_iterator<char>(m_in), std::istreambuf_iterator<char>());
        if (m_in.bad()) {
            cannotRun("standard input cannot be read");
            return std::nullopt;
        }
        return contents;
    }

    // Line ends of a UTF-16 or UTF-32 file are two or four bytes wide: adding one CR would break
    // it. The viewer's save never rewrites a file with a byte-order mark, NUL bytes or UTF-8 text,
    // nor does fix: one decision for both.
    bool isRepairable(const std::string& file, std::string_view bytes)
    {
        if (helpfile::foreignSignOf(bytes) == helpfile::ForeignSign::None)
            return true;
        m_out << terminalSafe(file)
              << ": not changed: a file with a byte-order mark, NUL bytes or UTF-8 text is no code page 932 "
                 "text\n";
        return false;
    }

    void describeRepair(const std::string& file, const LineEndRepair& repair, bool dryRun)
    {
        const char* verb = dryRun ? "would change" : "changed";
        const std::string name = terminalSafe(file);
        if (!repair.changed())
            m_out << name << ": every line already ends with CR LF; nothing to change\n";
        if (repair.lineFeeds > 0)
            m_out << name << ": " << verb << " " << repair.lineFeeds << " LF line end(s) to CR LF\n";
        if (repair.carriageReturns > 0)
            m_out << name << ": " << verb << " " << repair.carriageReturns << " lone CR line end(s) to CR LF\n";
        if (repair.endedLastLine)
            m_out << name << ": " << (dryRun ? "would end" : "ended") << " the last line with CR LF\n";
    }

    // The findings of check on bytes, placed, and whether any reaches the fail level.
    struct CheckedText {
        FileFindings findings;
        bool found;
    };

    static CheckedText checkedText(const std::string& file, std::string_view bytes, const Options& options)
    {
        const std::vector<Diagnostic> diagnostics = checkHelpFile(bytes, file);
        EditorPositions positions(bytes, TextEncoding::CodePage932, kColumnUnits.at(options.columnUnit));
        return {{file, placeDiagnostics(diagnostics, positions)},
            reachesLevel(diagnostics, kFailLevels.at(options.failLevel))};
    }

    int writeConversion(std::string bytes, const Options& options, helpfile::HelpFileContents read)
    {
        std::string reason;
        if (options.inPlace) {
            // Converted again from what the file holds at the swap, should another program change
            // it; the first build hands over the conversion already made instead of a copy.
            const bool fromUtf8 = !options.from.empty();
            bool first = true;
            const auto build = [fromUtf8, &first, &bytes](std::string_view source, std::string& converted) {
                if (std::exchange(first, false)) {
                    converted = std::move(bytes);
                    return true;
                }
                std::optional<std::string> result = (fromUtf8 ? convertFromUtf8(source) : convertToUtf8(source)).bytes;
                if (result)
                    converted = std::move(*result);
                return result.has_value();
            };
            if (!replaceFile(pathFromArgument(options.files.front()), std::move(read), build,
                    "changed meanwhile into text that cannot be converted; not written", reason))
                return cannotRun(options.files.front() + ": " + reason);
        } else if (isStandardOutput(options.output)) {
            m_out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        } else if (!writeOutputFile(pathFromArgument(options.output), bytes, reason)) {
            return cannotRun(options.output + ": " + reason);
        }
        return kExitClean;
    }

    std::istream& m_in;
    std::ostream& m_out;
    std::ostream& m_err;
};

std::string ruleTableText()
{
    std::ostringstream table;
    table << "\nRules (id, severity, what):\n";
    writeRuleTable(false, table);
    return table.str();
}

const std::string kCheckExitStatus = "Exit status: 0 clean, 1 findings at or above the fail level, 2 could not run.";

void addCheckOptions(CLI::App& command, Options& options)
{
    command.add_option("--column-unit", options.columnUnit, "count columns in characters, bytes or display cells")
        ->check(CLI::IsMember({"char", "byte", "display"}))
        ->capture_default_str();
    command.add_option("--fail-level", options.failLevel, "exit 1 when a finding at or above this severity is found")
        ->check(CLI::IsMember({"error", "warning", "note"}))
        ->capture_default_str();
}

void buildCommands(CLI::App& app, Options& options)
{
    app.set_version_flag("--version", std::string(PALLAVIEW_VERSION));
    app.require_subcommand(1);

    CLI::App* check = app.add_subcommand("check", "report what the viewer will make of help files");
    check->add_option("FILE", options.files, "files to check")->required();
    check->add_option("--format", options.format, "text, json, sarif (columns in characters) or github")
        ->check(CLI::IsMember({"text", "json", "sarif", "github"}))
        ->capture_default_str();
    addCheckOptions(*check, options);
    check->footer(kCheckExitStatus + ruleTableText());

    CLI::App* fix = app.add_subcommand("fix", "end every line with CR LF, change nothing else, then check");
    fix->add_option("FILE", options.files, "file to repair in place")->required()->expected(1);
    fix->add_flag("--dry-run", options.dryRun, "print what would change and write nothing");
    addCheckOptions(*fix, options);
    fix->footer(kCheckExitStatus);

    CLI::App* convert = app.add_subcommand("convert", "convert between UTF-8 and code page 932, strictly");
    convert->add_option("IN", options.files, "input file, or - for standard input")->required()->expected(1);
    CLI::Option* from = convert->add_option("--from", options.from, "the input's encoding (utf-8): write code page 932")
                            ->check(CLI::IsMember({"utf-8"}, CLI::ignore_case));
    CLI::Option* to = convert->add_option("--to", options.to, "the output's encoding (utf-8): read code page 932")
                          ->check(CLI::IsMember({"utf-8"}, CLI::ignore_case));
    from->excludes(to);
    CLI::Option* output = convert->add_option("-o,--output", options.output, "output file, or - for standard output");
    CLI::Option* inPlace = convert->add_flag("--in-place", options.inPlace, "replace IN itself");
    output->excludes(inPlace);
    convert->footer("Exit status: 0 written, 1 the input holds what stops the conversion (nothing is written), 2 "
                    "could not run.");

    CLI::App* outline = app.add_subcommand("outline", "list the title and topics as the viewer lists them");
    outline->add_option("FILE", options.files, "help file")->required()->expected(1);
    outline->add_option("--format", options.format, "text or json")
        ->check(CLI::IsMember({"text", "json"}))
        ->capture_default_str();
    outline->footer("Exit status: 0 listed, 1 the file is in another encoding (nothing listed), 2 could not run.");

    CLI::App* ruleList = app.add_subcommand("rules", "list the rules of check and convert");
    ruleList->add_option("--format", options.format, "text or markdown")
        ->check(CLI::IsMember({"text", "markdown"}))
        ->capture_default_str();
    ruleList->footer("Exit status: 0 listed, 2 could not run.");
    app.footer("Exit status: 0 clean, 1 findings (or what stops a conversion), 2 could not run; each sub-command's "
               "--help says more.");
}

// The first word names a sub-command or asks for --help or --version; anything else is named
// back, since CLI11 would only say that a sub-command is required.
std::optional<std::string> firstWordProblem(const CLI::App& app, int argc, const char* const* argv)
{
    const std::string choices = "give one of check, fix, convert, outline or rules (--help says more)";
    if (argc < 2)
        return "no sub-command; " + choices;
    const std::string first = argv[1];
    if (first == "-h" || first == "--help" || first == "--version")
        return std::nullopt;
    for (const CLI::App* command : app.get_subcommands({}))
        if (command->get_name() == first)
            return std::nullopt;
    return (first.starts_with('-') ? "unknown option \"" : "unknown sub-command \"") + first + "\"; " + choices;
}

int runCommands(CLI::App& app, Options& options, Runner& runner, int argc, const char* const* argv,
    std::ostream& out, std::ostream& err)
{
    if (const std::optional<std::string> problem = firstWordProblem(app, argc, argv))
        return runner.cannotRun(*problem);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success))
            return app.exit(error, out, err);
        return runner.cannotRun(error.what());
    }
    if (options.to.empty() && options.from.empty() && app.got_subcommand("convert"))
        return runner.cannotRun("convert needs --from utf-8 or --to utf-8");
    try {
        if (app.got_subcommand("check"))
            return runner.check(options);
        if (app.got_subcommand("fix"))
            return runner.fix(options);
        if (app.got_subcommand("convert"))
            return runner.convert(options);
        if (app.got_subcommand("outline"))
            return runner.outline(options);
        writeRuleTable(options.format == "markdown", out);
        return kExitClean;
    } catch (const std::exception& failure) {
        return runner.cannotRun(failure.what());
    }
}

} // namespace

int runCommandLine(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err)
{
    CLI::App app("Checks, repairs, converts and outlines help.txt for the Pallaview viewer.", kProgram);
    Options options;
    buildCommands(app, options);
    Runner runner(in, out, err);
    return runner.standardOutputWritten(runCommands(app, options, runner, argc, argv, out, err));
}

} // namespace authoring
