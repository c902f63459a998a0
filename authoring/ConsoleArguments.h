#pragma once

#include "authoring/Catalogue.h"

#include <string>
#include <vector>

namespace authoring {

// The program's arguments as the rest of the program takes them: the system's own bytes on POSIX,
// UTF-8 on Windows, where the narrow arguments pass through the system's code page and lose what
// it cannot spell (a folder named in Japanese on an English system). One file per system.
std::vector<std::string> programArguments(int argc, char** argv);

// The language of the user: on POSIX the locale variables (LANGUAGE, LC_ALL, LC_MESSAGES, LANG),
// on Windows the user's interface language. Read once, at start.
Language userLanguage();

// Sets the console up for the program while it lives: standard input and output carry bytes as
// they are (on Windows no CR LF for LF, no end of input at byte 1A) and the console shows the
// UTF-8 the program writes; on the way out the console gets its own code page back. Nothing to
// do outside Windows.
class ConsoleSetup {
public:
    ConsoleSetup();
    ~ConsoleSetup();
    ConsoleSetup(const ConsoleSetup&) = delete;
    ConsoleSetup& operator=(const ConsoleSetup&) = delete;

private:
    // The console's own, to restore; 0 when there is nothing to restore (always, outside Windows).
    [[maybe_unused]] unsigned m_outputCodePage = 0;
};

} // namespace authoring
