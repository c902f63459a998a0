/*
 * Passes the program's arguments and the standard streams to runCommandLine and returns its result
 * as the exit status.
 */
#include "authoring/CommandLine.h"
#include "authoring/ConsoleArguments.h"

#include <iostream>

int main(int argc, char** argv)
{
    const authoring::ConsoleSetup console;
    const std::vector<std::string> arguments = authoring::programArguments(argc, argv);
    std::vector<const char*> pointers;
    // These pointers borrow from arguments, which must stay unchanged until runCommandLine
    // returns.
    for (const std::string& argument : arguments)
        pointers.push_back(argument.c_str());
    return authoring::runCommandLine(
        static_cast<int>(pointers.size()), pointers.data(), std::cin, std::cout, std::cerr, authoring::userLanguage());
}
