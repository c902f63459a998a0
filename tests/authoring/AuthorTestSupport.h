#pragma once

#include "authoring/Checker.h"
#include "authoring/CommandLine.h"
#include "authoring/Report.h"

#include <sstream>
#include <string>
#include <vector>

// The text output of check for bytes, with name standing for the file.
inline std::string checkText(
    const std::string& name, const std::string& bytes, authoring::ColumnUnit unit = authoring::ColumnUnit::Char)
{
    authoring::EditorPositions positions(bytes, authoring::TextEncoding::CodePage932, unit);
    std::ostringstream out;
    authoring::writeTextDiagnostics(
        {name, authoring::placeDiagnostics(authoring::checkHelpFile(bytes), positions)}, out);
    return out.str();
}

// What one run of the command line gave back.
struct RunResult {
    int status;
    std::string out;
    std::string err;
};

// Runs pallaview-author with args (the program name is added), standard input holding input.
inline RunResult runAuthor(const std::vector<std::string>& args, const std::string& input = {})
{
    std::vector<const char*> argv{"pallaview-author"};
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const int status = authoring::runCommandLine(static_cast<int>(argv.size()), argv.data(), in, out, err);
    return {status, out.str(), err.str()};
}
