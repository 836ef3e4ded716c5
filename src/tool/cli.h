// plantool's command line: GNU-style options with one value each, and strict numbers.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/format.h"  // ParseInteger and ParsePoint, which the options use

// One option a command takes: "--json", "-o"; a value-taking option reads the next argument
// or the text after '='. An alias is another spelling of the same option ("--center").
struct OptionSpec {
  const char* name;       // canonical spelling, with its dashes
  bool takes_value;       // reads one value
  const char* alias;      // another spelling, or null
};

struct CommandLine {
  std::map<std::string, std::string> options;  // by canonical name; a flag's value is ""
  std::vector<std::string> operands;           // everything that is not an option, in order
};

// Splits args into options and operands. "--" ends the options; "-" and words starting with
// '-' and a digit are operands (numbers, standard output). Returns "" when the line is good,
// else the one-line reason ("unknown option --xml", "--scale needs a value").
std::string ParseCommandLine(const std::vector<std::string>& args,
                             const std::vector<OptionSpec>& known, CommandLine* out);
