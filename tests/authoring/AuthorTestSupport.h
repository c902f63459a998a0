#pragma once

#include "authoring/Checker.h"
#include "authoring/CommandLine.h"
#include "authoring/Report.h"

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

// The text output of check for bytes, with name standing for the file, in English unless asked.
inline std::string checkText(const std::string& name, const std::string& bytes,
    authoring::ColumnUnit unit = authoring::ColumnUnit::Char,
    authoring::Language language = authoring::Language::English)
{
    authoring::EditorPositions positions(bytes, authoring::TextEncoding::CodePage932, unit);
    std::ostringstream out;
    authoring::writeTextDiagnostics(
        {name, authoring::placeDiagnostics(authoring::checkHelpFile(bytes, name, language), positions)}, out, language);
    return out.str();
}

// What one run of the command line gave back.
struct RunResult {
    int status;
    std::string out;
    std::string err;
};

// Standard output on a full disk: every write fails, as on /dev/full.
class FullStreamBuffer : public std::streambuf {
protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

// Runs pallaview-author with args (the program name is added), standard input holding input;
// with fullOutput every write to standard output fails. The user's language is pinned to
// systemLanguage (English unless asked), whatever the machine that runs the tests speaks.
inline RunResult runAuthor(const std::vector<std::string>& args, const std::string& input = {}, bool fullOutput = false,
    authoring::Language systemLanguage = authoring::Language::English)
{
    std::vector<const char*> argv{"pallaview-author"};
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    std::istringstream in(input);
    std::ostringstream out;
    FullStreamBuffer full;
    std::ostream fullOut(&full);
    std::ostringstream err;
    const int status = authoring::runCommandLine(static_cast<int>(argv.size()), argv.data(), in,
        fullOutput ? fullOut : static_cast<std::ostream&>(out), err, systemLanguage);
    return {status, out.str(), err.str()};
}
