#include "authoring/CommandLine.h"

#include <iostream>

int main(int argc, char** argv)
{
    return authoring::runCommandLine(argc, argv, std::cin, std::cout, std::cerr);
}
