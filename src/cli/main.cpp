#include "cliarguments.h"
#include "clirunner.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const vintrel::CliParseResult parsed = vintrel::ParseCliArguments(args);
    if (!parsed.arguments) {
        std::cerr << "vintrel-extract: " << parsed.error << "\nTry 'vintrel-extract --help'.\n";
        return vintrel::kExitUsage;
    }
    vintrel::CliRunner runner(std::cin, std::cout, std::cerr);
    return runner.run(*parsed.arguments);
}
