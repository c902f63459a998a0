#pragma once

#include "authoring/Catalogue.h"

#include <iosfwd>

namespace authoring {

// Exit statuses of pallaview-author.
enum ExitStatus : int {
    kExitClean = 0, // nothing at or above the fail level was found
    kExitFindings = 1, // something was (or convert found what stops it)
    kExitCannotRun = 2 // no such file, unreadable, a bad option, a file that could not be written
};

// Runs pallaview-author with its arguments; in and out carry the data of "-" for convert, out
// the reports, err the one-line reasons for status 2. Every word is in systemLanguage unless
// --lang names another. Returns the exit status.
int runCommandLine(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err,
    Language systemLanguage = Language::English);

} // namespace authoring
