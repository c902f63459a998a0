/*
 * Passes argv on byte for byte, program name included, takes the language from environment
 * variables, and leaves the console untouched.
 */
#include "authoring/ConsoleArguments.h"

#include <cstdlib>

namespace authoring {

std::vector<std::string> programArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

Language userLanguage()
{
    return languageOfLocale([](const char* name) { return std::getenv(name); });
}

ConsoleSetup::ConsoleSetup() = default;

ConsoleSetup::~ConsoleSetup() = default;

} // namespace authoring
