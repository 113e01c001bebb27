// The command line's part for --web: what a server sends beside each file's bytes.
#pragma once

#include <string>

#include "cli/options.h"

// Once every argument is read: --mime-types and --mtime only with --web, --web only with an
// index and with gzip or no compression; reads the --mime-types file and SOURCE_DATE_EPOCH.
// An error message, or empty.
std::string ReadWebOptions(CommandLine& line, const std::string& mediaTypesPath);
