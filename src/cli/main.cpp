#include "cliarguments.h"
#include "clirunner.h"

#include <csignal>
#include <iostream>

int main(int argc, char** argv)
{
    // Past a file-size limit the write must fail with EFBIG rather than end the program, so that
    // a partial append to OUT is cut back and the failure is reported.
    std::signal(SIGXFSZ, SIG_IGN);
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const vintrel::Result<vintrel::CliArguments> parsed = vintrel::parseCliArguments(args);
    if (!parsed) {
        std::cerr << "vintrel-extract: " << parsed.error() << "\nTry 'vintrel-extract --help'.\n";
        return vintrel::kExitUsage;
    }
    vintrel::CliRunner runner(std::cin, std::cout, std::cerr);
    return runner.run(*parsed);
}
