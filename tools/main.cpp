// The est03 command line: dispatches to one subcommand per file.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/utf8_text.h"
#include "platform/base/version.h"
#include "platform/files/signal_cleanup.h"
#include "tools/commands.h"
#include "tools/report_command.h"

namespace {

struct Command {
    const char* name;
    int (*run)(const std::vector<std::string>& args);
    void (*usage)(std::FILE* out);
};

// Add further subcommands here.
const Command kCommands[] = {
    {"make-db", est03::tools::makeDbCommand, est03::tools::makeDbUsage},
    {"report", est03::tools::reportCommand, est03::tools::reportUsage},
    {"check-db", est03::tools::checkDbCommand, est03::tools::checkDbUsage},
};

// The manual page is made from this text and --version's (help2man), so it lists every command.
void usage(std::FILE* out) {
    std::fprintf(out,
                 "Usage: est03 <command> [options]\n"
                 "The stock report of finished product (EST03) from the command line: makes sample host\n"
                 "databases and writes the report as PDF, CSV or XLSX, prints it or previews it.\n"
                 "\n"
                 "Commands: make-db, report, check-db (est03 <command> --help shows one of them).\n"
                 "\n"
                 "Options:\n"
                 "  -h, --help     this text\n"
                 "      --version  the program's version\n");
    for (const Command& c : kCommands) {
        std::fprintf(out, "\n");
        c.usage(out);
    }
}

} // namespace

int main(int argc, char** argv) {
    // A run stopped by Ctrl+C or a kill leaves no temporary file behind; a file-size limit is an error
    // the run reports ("File too large"), like a full disk.
    est03::files::removeTemporariesOnSignals();
    est03::files::failWritesPastTheSizeLimit();
    if (argc < 2) {
        usage(stderr);
        return 2;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h") {
        usage(stdout);
        return 0;
    }
    if (name == "--version") {
        std::printf("est03 (EST03) %.*s\n", int(est03::base::productVersion().size()),
                    est03::base::productVersion().data());
        return 0;
    }
    for (const Command& c : kCommands) {
        if (name == c.name)
            return c.run(std::vector<std::string>(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "est03: unknown command '%s'\n\n", est03::base::printable(name).c_str());
    usage(stderr);
    return 2;
}
