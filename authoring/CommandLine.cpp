#include "authoring/CommandLine.h"

#include "authoring/Checker.h"
#include "authoring/Conversion.h"
#include "authoring/Document.h"
#include "authoring/FileAccess.h"
#include "authoring/LineEndRepair.h"
#include "authoring/Outline.h"
#include "authoring/Report.h"
#include "authoring/ShellWord.h"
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

// A file without a CR, with an LF: the viewer reads it as one single line.
bool endsLinesWithLfOnly(std::string_view bytes)
{
    return bytes.find('\r') == std::string_view::npos && bytes.find('\n') != std::string_view::npos;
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
    Runner(std::istream& in, std::ostream& out, std::ostream& err, Language language)
        : m_in(in)
        , m_out(out)
        , m_err(err)
        , m_language(language)
    {
    }

    std::string say(MessageKey key, std::initializer_list<std::string_view> args = {}) const
    {
        return authoring::say(m_language, key, args);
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
            const std::vector<Diagnostic> diagnostics = checkHelpFile(contents->bytes, file, m_language);
            found = found || reachesLevel(diagnostics, kFailLevels.at(options.failLevel));
            EditorPositions positions(contents->bytes, TextEncoding::CodePage932, unit);
            reports.push_back({file, placeDiagnostics(diagnostics, positions)});
        }
        writeReport(reports, format, PALLAVIEW_VERSION, m_out, m_language);
        return failed ? kExitCannotRun : found ? kExitFindings : kExitClean;
    }

    int fix(const Options& options)
    {
        const std::string& file = options.files.front();
        if (file == kStandardStream)
            return cannotRun(say(MessageKey::FixNeedsFile));
        std::optional<helpfile::HelpFileContents> contents = read(file);
        if (!contents)
            return kExitCannotRun;
        const bool repairable = isRepairable(file, contents->bytes);
        LineEndRepair repair = repairable ? repairLineEnds(contents->bytes) : LineEndRepair{};
        const bool writes = repairable && repair.changed() && !options.dryRun;
        // The result is checked before it is written and then handed over, not copied: the file,
        // its repair and the replacement's own reading stay within three times its size.
        std::string result = repairable ? std::move(repair.bytes) : std::move(contents->bytes);
        CheckedText checked = checkedText(file, result, options, m_language);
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
                    checked = checkedText(file, bytes, options, m_language);
                }
                return true;
            };
            written = replaceFile(
                pathFromArgument(file), std::move(*contents), build, say(MessageKey::FixDeclined), reason, m_language);
        }
        // A file fix does not touch gets no word about its line ends: what it holds is what the check says.
        if (repairable)
            describeRepair(file, repair, !written);
        if (writes && !written)
            return cannotRun(file + ": " + reason);
        writeTextDiagnostics(checked.findings, m_out, m_language);
        return checked.found ? kExitFindings : kExitClean;
    }

    int convert(const Options& options)
    {
        const std::string& file = options.files.front();
        if (!options.inPlace && options.output.empty())
            return cannotRun(say(MessageKey::ConvertNeedsOutput));
        if (options.inPlace && file == kStandardStream)
            return cannotRun(say(MessageKey::InPlaceNeedsFile));
        std::error_code error;
        if (!options.inPlace && file != kStandardStream && !isStandardOutput(options.output)
            && std::filesystem::equivalent(pathFromArgument(file), pathFromArgument(options.output), error))
            return cannotRun(say(MessageKey::OutputIsInput, {options.output}));
        std::optional<helpfile::HelpFileContents> contents = read(file);
        if (!contents)
            return kExitCannotRun;
        const bool fromUtf8 = !options.from.empty();
        Conversion conversion
            = fromUtf8 ? convertFromUtf8(contents->bytes, m_language) : convertToUtf8(contents->bytes, m_language);
        // The file needs no conversion: one line says so, instead of a finding for every byte.
        if (conversion.alreadyConverted) {
            m_err << kProgram << ": "
                  << terminalSafe(fromUtf8 ? say(MessageKey::AlreadyCodePage932, {file, shellWord(file)})
                                           : say(MessageKey::AlreadyUtf8, {file}))
                  << '\n';
            return kExitFindings;
        }
        EditorPositions positions(
            conversion.input, fromUtf8 ? TextEncoding::Utf8 : TextEncoding::CodePage932, ColumnUnit::Char);
        writeTextDiagnostics({file, placeDiagnostics(conversion.diagnostics, positions)}, m_err, m_language);
        if (!conversion.readsBack)
            return cannotRun(file + ": " + say(MessageKey::NotReadBack));
        if (!conversion.bytes) {
            m_err << kProgram << ": " << terminalSafe(say(MessageKey::NotConverted, {file})) << '\n';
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
        if (std::optional<Diagnostic> wrong = wrongEncodingDiagnostic(contents->bytes, file, m_language)) {
            EditorPositions positions(contents->bytes, TextEncoding::CodePage932, ColumnUnit::Char);
            writeTextDiagnostics({file, placeDiagnostics({*wrong}, positions)}, m_err, m_language);
            return kExitFindings;
        }
        const bool json = options.format == "json";
        // The viewer reads a file without CR as one line: the outline is the one fix would give, and says so.
        if (endsLinesWithLfOnly(contents->bytes)) {
            if (!json)
                m_out << say(MessageKey::OutlineLfNote) << '\n';
            const std::string repaired = repairLineEnds(contents->bytes).bytes;
            writeOutline(repaired, readDocument(repaired), json, true, m_language, m_out);
            return kExitClean;
        }
        writeOutline(contents->bytes, readDocument(contents->bytes), json, false, m_language, m_out);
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
        return cannotRun(say(MessageKey::StandardOutputUnwritable));
    }

private:
    std::optional<helpfile::HelpFileContents> read(const std::string& file)
    {
        if (file == kStandardStream)
            return readStandardInput();
        std::string reason;
        std::optional<helpfile::HelpFileContents> contents = readInputFile(pathFromArgument(file), reason, m_language);
        if (!contents)
            cannotRun(file + ": " + reason);
        return contents;
    }

    std::optional<helpfile::HelpFileContents> readStandardInput()
    {
        helpfile::HelpFileContents contents;
        contents.bytes.assign(std::istreambuf_iterator<char>(m_in), std::istreambuf_iterator<char>());
        if (m_in.bad()) {
            cannotRun(say(MessageKey::StandardInputUnreadable));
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
        m_out << terminalSafe(say(MessageKey::NotRepairable, {file})) << '\n';
        return false;
    }

    void describeRepair(const std::string& file, const LineEndRepair& repair, bool dryRun)
    {
        const std::string name = terminalSafe(file);
        if (!repair.changed())
            m_out << say(MessageKey::NothingToChange, {name}) << '\n';
        if (repair.lineFeeds > 0)
            m_out << say(
                dryRun ? MessageKey::WouldChangeLf : MessageKey::ChangedLf, {name, std::to_string(repair.lineFeeds)})
                  << '\n';
        if (repair.carriageReturns > 0)
            m_out << say(dryRun ? MessageKey::WouldChangeCr : MessageKey::ChangedCr,
                {name, std::to_string(repair.carriageReturns)})
                  << '\n';
        if (repair.endedLastLine)
            m_out << say(dryRun ? MessageKey::WouldEndLastLine : MessageKey::EndedLastLine, {name}) << '\n';
    }

    // The findings of check on bytes, placed, and whether any reaches the fail level.
    struct CheckedText {
        FileFindings findings;
        bool found;
    };

    static CheckedText checkedText(
        const std::string& file, std::string_view bytes, const Options& options, Language language)
    {
        const std::vector<Diagnostic> diagnostics = checkHelpFile(bytes, file, language);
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
                    say(MessageKey::ConvertDeclined), reason, m_language))
                return cannotRun(options.files.front() + ": " + reason);
        } else if (isStandardOutput(options.output)) {
            m_out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        } else if (!writeOutputFile(pathFromArgument(options.output), bytes, reason, m_language)) {
            return cannotRun(options.output + ": " + reason);
        }
        return kExitClean;
    }

    std::istream& m_in;
    std::ostream& m_out;
    std::ostream& m_err;
    Language m_language;
};

std::string ruleTableText(Language language)
{
    std::ostringstream table;
    table << '\n' << say(language, MessageKey::HelpRuleTableTitle) << '\n';
    writeRuleTable(false, table, language);
    return table.str();
}

void addCheckOptions(CLI::App& command, Options& options, Language language)
{
    command.add_option("--column-unit", options.columnUnit, say(language, MessageKey::HelpColumnUnit))
        ->check(CLI::IsMember({"char", "byte", "display"}))
        ->capture_default_str();
    command.add_option("--fail-level", options.failLevel, say(language, MessageKey::HelpFailLevel))
        ->check(CLI::IsMember({"error", "warning", "note"}))
        ->capture_default_str();
}

// The words CLI11 writes into every help page of its own.
void nameHelpWords(CLI::App& app, Language language)
{
    const std::shared_ptr<CLI::FormatterBase> formatter = app.get_formatter();
    const std::pair<const char*, MessageKey> labels[] = {{"Usage", MessageKey::LabelUsage},
        {"OPTIONS", MessageKey::LabelOptions}, {"SUBCOMMAND", MessageKey::LabelSubcommand},
        {"Positionals", MessageKey::LabelPositionals}, {"REQUIRED", MessageKey::LabelRequired},
        {"Excludes", MessageKey::LabelExcludes}, {"Needs", MessageKey::LabelNeeds}, {"TEXT", MessageKey::LabelText}};
    for (const auto& [label, key] : labels)
        formatter->label(label, say(language, key));
    app.option_defaults()->group(say(language, MessageKey::GroupOptions));
    app.group(say(language, MessageKey::GroupSubcommands));
    app.set_help_flag("-h,--help", say(language, MessageKey::HelpHelpFlag));
}

void buildCommands(CLI::App& app, Options& options, std::string& languageName, Language language)
{
    const auto text = [language](MessageKey key) { return say(language, key); };
    nameHelpWords(app, language);
    app.set_version_flag("--version", std::string(PALLAVIEW_VERSION), text(MessageKey::HelpVersionFlag));
    app.require_subcommand(1);
    // Read before the commands are built (languageChosen), so that their help is in it; named here for --help.
    app.add_option("--lang", languageName, text(MessageKey::HelpLanguage))->check(CLI::IsMember({"ja", "en"}));
    app.fallthrough();

    CLI::App* check = app.add_subcommand("check", text(MessageKey::HelpCheck));
    check->add_option("FILE", options.files, text(MessageKey::HelpCheckFiles))->required();
    check->add_option("--format", options.format, text(MessageKey::HelpCheckFormat))
        ->check(CLI::IsMember({"text", "json", "sarif", "github"}))
        ->capture_default_str();
    addCheckOptions(*check, options, language);
    check->footer(text(MessageKey::HelpCheckExitStatus) + ruleTableText(language));

    CLI::App* fix = app.add_subcommand("fix", text(MessageKey::HelpFix));
    fix->add_option("FILE", options.files, text(MessageKey::HelpFixFile))->required()->expected(1);
    fix->add_flag("--dry-run", options.dryRun, text(MessageKey::HelpDryRun));
    addCheckOptions(*fix, options, language);
    fix->footer(text(MessageKey::HelpCheckExitStatus));

    CLI::App* convert = app.add_subcommand("convert", text(MessageKey::HelpConvert));
    convert->add_option("IN", options.files, text(MessageKey::HelpConvertInput))->required()->expected(1);
    CLI::Option* from = convert->add_option("--from", options.from, text(MessageKey::HelpFrom))
                            ->check(CLI::IsMember({"utf-8"}, CLI::ignore_case));
    CLI::Option* to = convert->add_option("--to", options.to, text(MessageKey::HelpTo))
                          ->check(CLI::IsMember({"utf-8"}, CLI::ignore_case));
    from->excludes(to);
    CLI::Option* output = convert->add_option("-o,--output", options.output, text(MessageKey::HelpOutput));
    CLI::Option* inPlace = convert->add_flag("--in-place", options.inPlace, text(MessageKey::HelpInPlace));
    output->excludes(inPlace);
    convert->footer(text(MessageKey::HelpConvertExitStatus));

    CLI::App* outline = app.add_subcommand("outline", text(MessageKey::HelpOutline));
    outline->add_option("FILE", options.files, text(MessageKey::HelpOutlineFile))->required()->expected(1);
    outline->add_option("--format", options.format, text(MessageKey::HelpOutlineFormat))
        ->check(CLI::IsMember({"text", "json"}))
        ->capture_default_str();
    outline->footer(text(MessageKey::HelpOutlineExitStatus));

    CLI::App* ruleList = app.add_subcommand("rules", text(MessageKey::HelpRules));
    ruleList->add_option("--format", options.format, text(MessageKey::HelpRulesFormat))
        ->check(CLI::IsMember({"text", "markdown"}))
        ->capture_default_str();
    ruleList->footer(text(MessageKey::HelpRulesExitStatus));
    app.footer(text(MessageKey::HelpExitStatus));
    // A sub-command takes its parent's help flag before the parent's group names: named again here.
    for (CLI::App* command : app.get_subcommands({}))
        command->get_help_ptr()->group(text(MessageKey::GroupOptions));
}

// Whether argv[at] is --lang (with its value in the next word) or --lang=NAME; the value goes to name.
std::size_t languageOptionAt(int argc, const char* const* argv, int at, std::string_view& name)
{
    const std::string_view word = argv[at];
    if (word == "--lang" && at + 1 < argc) {
        name = argv[at + 1];
        return 2;
    }
    if (word.starts_with("--lang=")) {
        name = word.substr(7);
        return 1;
    }
    return 0;
}

// --lang wins over the system's language, the last one given if several are; a name that is
// neither ja nor en is left for the parser to refuse.
Language languageChosen(int argc, const char* const* argv, Language systemLanguage)
{
    Language language = systemLanguage;
    for (int at = 1; at < argc; ++at) {
        std::string_view name;
        if (const std::size_t words = languageOptionAt(argc, argv, at, name)) {
            language = languageNamed(name).value_or(language);
            at += static_cast<int>(words) - 1;
        }
    }
    return language;
}

// The first word (after --lang) names a sub-command or asks for --help or --version; anything
// else is named back, since CLI11 would only say that a sub-command is required.
std::optional<std::string> firstWordProblem(const CLI::App& app, int argc, const char* const* argv, Language language)
{
    int at = 1;
    std::string_view name;
    while (at < argc)
        if (const std::size_t words = languageOptionAt(argc, argv, at, name))
            at += static_cast<int>(words);
        else
            break;
    if (at >= argc)
        return say(language, MessageKey::NoSubcommand);
    const std::string first = argv[at];
    if (first == "-h" || first == "--help" || first == "--version" || first == "--lang")
        return std::nullopt;
    for (const CLI::App* command : app.get_subcommands({}))
        if (command->get_name() == first)
            return std::nullopt;
    return say(language, first.starts_with('-') ? MessageKey::UnknownOption : MessageKey::UnknownSubcommand, {first});
}

// What the parser refused, in the user's words: the names and values it reports stay as given.
std::string commandLineProblem(const CLI::ParseError& error, Language language)
{
    const std::string what = error.what();
    const std::size_t colon = what.find(": ");
    if (dynamic_cast<const CLI::ExtrasError*>(&error) && colon != std::string::npos)
        return say(language, MessageKey::CommandLineExtras, {what.substr(colon + 2)});
    if (dynamic_cast<const CLI::ValidationError*>(&error) && colon != std::string::npos)
        return say(language, MessageKey::CommandLineBadValue, {what.substr(0, colon), what.substr(colon + 2)});
    const std::string_view required = " is required";
    if (dynamic_cast<const CLI::RequiredError*>(&error) && what.ends_with(required))
        return say(language, MessageKey::CommandLineRequired, {what.substr(0, what.size() - required.size())});
    const std::size_t excludes = what.find(" excludes ");
    if (dynamic_cast<const CLI::ExcludesError*>(&error) && excludes != std::string::npos)
        return say(language, MessageKey::CommandLineExcludes,
            {what.substr(0, excludes), what.substr(excludes + std::string_view(" excludes ").size())});
    return say(language, MessageKey::BadCommandLine, {what});
}

int runCommands(CLI::App& app, Options& options, Runner& runner, int argc, const char* const* argv, std::ostream& out,
    std::ostream& err, Language language)
{
    if (const std::optional<std::string> problem = firstWordProblem(app, argc, argv, language))
        return runner.cannotRun(*problem);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success))
            return app.exit(error, out, err);
        return runner.cannotRun(commandLineProblem(error, language));
    }
    if (options.to.empty() && options.from.empty() && app.got_subcommand("convert"))
        return runner.cannotRun(say(language, MessageKey::ConvertNeedsDirection));
    try {
        if (app.got_subcommand("check"))
            return runner.check(options);
        if (app.got_subcommand("fix"))
            return runner.fix(options);
        if (app.got_subcommand("convert"))
            return runner.convert(options);
        if (app.got_subcommand("outline"))
            return runner.outline(options);
        writeRuleTable(options.format == "markdown", out, language);
        return kExitClean;
    } catch (const std::exception& failure) {
        return runner.cannotRun(failure.what());
    }
}

} // namespace

int runCommandLine(
    int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err, Language systemLanguage)
{
    const Language language = languageChosen(argc, argv, systemLanguage);
    CLI::App app(say(language, MessageKey::HelpProgram), kProgram);
    Options options;
    std::string languageName;
    buildCommands(app, options, languageName, language);
    Runner runner(in, out, err, language);
    return runner.standardOutputWritten(runCommands(app, options, runner, argc, argv, out, err, language));
}

} // namespace authoring
