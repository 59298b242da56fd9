// The est03 command line: dispatches to one subcommand per file.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/files/signal_cleanup.h"
#include "tools/commands.h"
#include "tools/report_command.h"

namespace {

struct Command {
    const char* name;
    int (*run)(const std::vector<std::string>& args);
    void (*usage)();
};

// Add further subcommands here.
const Command kCommands[] = {
    {"make-db", est03::tools::makeDbCommand, est03::tools::makeDbUsage},
    {"report", est03::tools::reportCommand, est03::tools::reportUsage},
    {"check-db", est03::tools::checkDbCommand, est03::tools::checkDbUsage},
};

void usage() {
    std::fprintf(stderr, "usage: est03 <command> [options]\n\ncommands:\n");
    for (const Command& c : kCommands)
        c.usage();
}

} // namespace

int main(int argc, char** argv) {
    // A run stopped by Ctrl+C, a kill or a file-size limit leaves no temporary file behind.
    est03::files::removeTemporariesOnSignals();
    if (argc < 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
        usage();
        return argc < 2 ? 2 : 0;
    }
    const std::string name = argv[1];
    for (const Command& c : kCommands) {
        if (name == c.name)
            return c.run(std::vector<std::string>(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "est03: unknown command '%s'\n\n", name.c_str());
    usage();
    return 2;
}
