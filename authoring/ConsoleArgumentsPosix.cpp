#include "authoring/ConsoleArguments.h"

namespace authoring {

std::vector<std::string> programArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

ConsoleSetup::ConsoleSetup() = default;

ConsoleSetup::~ConsoleSetup() = default;

} // namespace authoring
