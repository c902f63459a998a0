#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace authoring {

// The languages the author's tool speaks; chosen once at start (see ConsoleArguments.h), or by --lang.
enum class Language { English, Japanese };

// Every text the tool writes for people, by key. Each language has one table, in this order
// (CatalogueEnglish.cpp, CatalogueJapanese.cpp); a text names its values {1} to {9}.
enum class MessageKey : std::size_t {
    // Words that several texts share.
    Quoted, // a value from the file, in quotes
    SeverityError,
    SeverityWarning,
    SeverityNote,
    AfterLineEndFix, // a finding in the file as fix would leave it
    // What check finds.
    LfLineEnd,
    StrayLf,
    UserDefinedChar,
    InvalidByteSingle,
    InvalidByteLeadAtEnd,
    InvalidBytePair,
    EvidentlyForeignBytes,
    LookalikeMarker,
    IndentedHeading,
    FullwidthDirective,
    DirectiveLineUnknown,
    DirectiveReserved,
    DirectiveUnknownDigit,
    BadTextSize,
    TextSizeHint,
    BadBold,
    PositionLeft,
    PositionTop,
    BadPositionLeft,
    BadPositionTop,
    NoTitle,
    NoTopics,
    DuplicateOfTitle,
    DuplicateOfTopic,
    RelatedTitle,
    RelatedFirstHeading,
    EmptyTopic,
    BulletHint,
    HeadingTooWideTitle,
    HeadingTooWideList,
    TooManyTopics,
    Utf8WithMark,
    Utf8WithoutMark,
    ConvertAdvice,
    MarkUtf32Le,
    MarkUtf32Be,
    MarkUtf16Le,
    MarkUtf16Be,
    ForeignMark,
    NulByte,
    // What convert finds and says.
    InvalidUtf8,
    EvidentlyNotUtf8,
    UnmappableChar,
    JisFormChar,
    AlreadyCodePage932,
    AlreadyUtf8,
    NotConverted,
    NotReadBack,
    ConvertDeclined,
    // What fix says.
    NotRepairable,
    NothingToChange,
    ChangedLf,
    WouldChangeLf,
    ChangedCr,
    WouldChangeCr,
    EndedLastLine,
    WouldEndLastLine,
    FixDeclined,
    // What outline says.
    OutlineLfNote,
    OutlineTitleNone,
    OutlineTitle,
    OutlineHeader,
    OutlineOpensYes,
    OutlineOpensNo,
    OutlineTextSize,
    OutlineBold,
    OutlineLeft,
    OutlineTop,
    OutlineSetting,
    OutlineNotSet,
    OutlineOn,
    OutlineOff,
    // Reports.
    RelatedLine,
    CountErrorOne,
    CountErrors,
    CountWarningOne,
    CountWarnings,
    CountNoteOne,
    CountNotes,
    CountFileOne,
    CountFiles,
    GithubSummary,
    // Why the program could not run.
    NoSuchFile,
    NotRegularFile,
    CannotRead,
    CannotCreate,
    CannotWrite,
    NoSystemReason,
    StandardInputUnreadable,
    StandardOutputUnwritable,
    FixNeedsFile,
    ConvertNeedsOutput,
    ConvertNeedsDirection,
    InPlaceNeedsFile,
    OutputIsInput,
    NoSubcommand,
    UnknownSubcommand,
    UnknownOption,
    BadCommandLine,
    CommandLineExtras,
    CommandLineRequired,
    CommandLineBadValue,
    CommandLineExcludes,
    // How a replacement of a file ended, when it did not end well (FileAccess.cpp maps each result).
    ReplaceLeftToOthers,
    ReplaceOwnerNotKept,
    ReplaceFolderNotWritable,
    ReplaceAttributesNotKept,
    ReplaceGone,
    ReplaceNotWritable,
    ReplaceFailed,
    OutputDanglingLink,
    // The help of the command line.
    HelpProgram,
    HelpExitStatus,
    HelpLanguage,
    HelpHelpFlag,
    HelpVersionFlag,
    HelpCheck,
    HelpCheckFiles,
    HelpCheckFormat,
    HelpColumnUnit,
    HelpFailLevel,
    HelpCheckExitStatus,
    HelpRuleTableTitle,
    HelpFix,
    HelpFixFile,
    HelpDryRun,
    HelpConvert,
    HelpConvertInput,
    HelpFrom,
    HelpTo,
    HelpOutput,
    HelpInPlace,
    HelpConvertExitStatus,
    HelpOutline,
    HelpOutlineFile,
    HelpOutlineFormat,
    HelpOutlineExitStatus,
    HelpRules,
    HelpRulesFormat,
    HelpRulesExitStatus,
    LabelUsage,
    LabelOptions,
    LabelSubcommand,
    LabelPositionals,
    LabelRequired,
    LabelExcludes,
    LabelNeeds,
    LabelText,
    GroupOptions,
    GroupSubcommands,
    RuleTableHeader,
    // One line per rule, in the order of RuleId.
    RuleUtf8File,
    RuleOtherEncoding,
    RuleInvalidByte,
    RuleUserDefinedChar,
    RuleLfLineEnd,
    RuleStrayLf,
    RuleNoTitle,
    RuleNoTopics,
    RuleDuplicateHeading,
    RuleEmptyTopic,
    RuleTooManyTopics,
    RuleHeadingTooWide,
    RuleBadDirectiveValue,
    RuleUnknownDirective,
    RuleFullwidthDirective,
    RuleIndentedHeading,
    RuleLookalikeMarker,
    RulePositionLines,
    RuleUnmappableChar,
    RuleInvalidUtf8,
    RuleJisFormChar,
    Count
};

inline constexpr std::size_t kMessageCount = static_cast<std::size_t>(MessageKey::Count);

// One row of a language's table.
struct CatalogueEntry {
    MessageKey key;
    std::string_view text;
};

// The texts of one language, indexed by MessageKey.
using CatalogueTable = std::array<CatalogueEntry, kMessageCount>;
const CatalogueTable& englishCatalogue();
const CatalogueTable& japaneseCatalogue();

// Whether a table lists every key once, in the order of MessageKey (each table asserts it).
constexpr bool followsMessageKeys(const CatalogueTable& table)
{
    for (std::size_t i = 0; i < table.size(); ++i)
        if (static_cast<std::size_t>(table[i].key) != i || table[i].text.empty())
            return false;
    return true;
}

// Returns the text of key in language with {1} to {9} replaced by args, in one pass: a value
// that holds "{2}" itself stays as it is.
std::string say(Language language, MessageKey key, std::initializer_list<std::string_view> args = {});

// Returns the language that --lang names ("ja", "en"), or nothing for another name.
std::optional<Language> languageNamed(std::string_view name);

// Returns the language of the user's locale variables: the first of LANGUAGE (a list split by
// ':'), LC_ALL, LC_MESSAGES and LANG that is set decides; Japanese for "ja..." and English
// otherwise. variable returns a variable's value, or nullptr when it is not set.
Language languageOfLocale(const std::function<const char*(const char*)>& variable);

} // namespace authoring
