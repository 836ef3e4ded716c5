// plantool site: a level collection as one static, relocatable site of pages, thumbnails and the viewer.
#pragma once

#include <string>
#include <vector>

#include "tool/cli.h"

// The command's synopsis, its own help and its options, for plantool's command table.
extern const char* const SITE_USAGE;
extern const char* const SITE_DETAILS;
extern const char* const SITE_EXITS;
std::vector<OptionSpec> SiteOptions();

// The file the site keeps in its folder: the list of every file it wrote, one a line.
constexpr const char* SITE_LIST = ".planview-site";

// The site's names of the maps, in order: each input's base name less a final ".map";
// inputs whose base names are the same take as many of their parent folders, joined by '-'
// in front, as tell them apart; what still clashes (one file given twice) gets "-2", "-3".
std::vector<std::string> SiteNames(const std::vector<std::string>& paths);

// The whole command on a parsed command line. Returns the exit code; a usage error gives 2
// with its reason in *usage, any other error has been written to standard error already.
int RunSite(const CommandLine& line, std::string* usage);
