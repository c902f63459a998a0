#include "authoring/ConsoleArguments.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace authoring {
namespace {

std::string utf8Of(const wchar_t* text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string utf8(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
    utf8.pop_back(); // the terminating NUL
    return utf8;
}

} // namespace

std::vector<std::string> programArguments(int argc, char** argv)
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide)
        return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int index = 0; index < count; ++index)
        arguments.push_back(utf8Of(wide[index]));
    LocalFree(wide);
    return arguments;
}

// The language the user reads Windows in; the locale variables of a POSIX shell do not apply.
Language userLanguage()
{
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? Language::Japanese : Language::English;
}

// Text mode would write every LF as CR LF (a converted file's CR LF as CR CR LF) and end the
// input at the first byte 1A; the program's data are bytes. Standard error stays in text mode:
// it carries only the program's own one-line messages.
ConsoleSetup::ConsoleSetup()
    : m_outputCodePage(GetConsoleOutputCP())
{
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
}

ConsoleSetup::~ConsoleSetup()
{
    std::fflush(stdout);
    if (m_outputCodePage != 0) // 0: no console to give it back to
        SetConsoleOutputCP(m_outputCodePage);
}

} // namespace authoring
