#pragma once

#include <string>
#include <vector>

namespace authoring {

// The program's arguments as the rest of the program takes them: the system's own bytes on POSIX,
// UTF-8 on Windows, where the narrow arguments pass through the system's code page and lose what
// it cannot spell (a folder named in Japanese on an English system). One file per system.
std::vector<std::string> programArguments(int argc, char** argv);

// Lets the console show the UTF-8 the program writes (nothing to do outside Windows).
void useUtf8Console();

} // namespace authoring
