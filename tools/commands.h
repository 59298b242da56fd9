// Subcommands of the est03 command line; each lives in its own file.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace est03::tools {

// `est03 make-db FILE [--boxes N] [--plant N] [--today YYYY-MM-DD] [--force]`
int makeDbCommand(const std::vector<std::string>& args);
void makeDbUsage(std::FILE* out);

// `est03 check-db --db FILE|URI`: the stock report's indexes the database lacks, and their cost
int checkDbCommand(const std::vector<std::string>& args);
void checkDbUsage(std::FILE* out);

} // namespace est03::tools
