// plumvale: the game in a terminal, or a script runner for end-to-end tests (see USAGE.md).

#include <iostream>

#include "content/Game.h"
#include "host/Program.h"

int main(int argc, char** argv) {
    const Host::CommandLine commandLine = Host::ParseCommandLine(argc, argv, std::cout, std::cerr);
    if (!commandLine.options) return commandLine.exitStatus;
    return Host::Run(*commandLine.options, Plumvale::Content::RegisterGame, std::cout, std::cerr);
}
