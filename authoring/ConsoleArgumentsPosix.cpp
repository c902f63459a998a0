#include "authoring/ConsoleArguments.h"

namespace authoring {

std::vector<std::string> programArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

void useUtf8Console()
{
}

} // namespace authoring
