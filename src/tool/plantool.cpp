// plantool: the viewer's work without a window: statistics, dumps, checks, the demo level,
// sprite descriptions and the start-up screen as a PNG, with honest exit codes. This file holds
// the command table and main's dispatch; each command lives in its own file (cmd_NAME.cpp).
#include "tool/plantool.h"

#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"
#include "tool/commands.h"

namespace {

// The project's version, given by the build.
constexpr const char* PLANTOOL_VERSION = PLANVIEW_VERSION;

constexpr const char* EXIT_TABLE =
    "Exit codes:\n"
    "  0  done; find and links found something\n"
    "  1  check found an error (or a warning with --strict); find and links found nothing;\n"
    "     diff: the levels differ\n"
    "  2  usage: unknown option, bad number, bad query, a record number outside its array\n"
    "  3  an input cannot be opened or is not a regular file\n"
    "  4  an output could not be written\n"
    "With many maps, the exit code is the highest of the maps' codes.\n";

// The canonical name is "--help", so a typed -h is stored under that name and one lookup covers
// both spellings.
const OptionSpec HELP_OPTION{"--help", false, "-h"};

int CmdHelp(const Command& cmd, const CommandLine& line);

const Command& HelpCommand() {
  static const Command command{
      "help", "plantool help [COMMAND]\n", "this help, or a command's usage and options",
      "Prints the usage and options of a command, or the list of commands.\n", {}, CmdHelp,
      std::string("  0  done\n  2  usage: no such command\n") + EXITS_OUTPUT};
  return command;
}

// The command table, in the order the general help lists the commands: a new command is its
// file's entry function, declared in commands.h, and one line here.
const std::vector<const Command*>& Commands() {
  static const std::vector<const Command*> commands = {
      &StatsCommand(),  &CheckCommand(), &DumpCommand(), &InfoCommand(), &LinksCommand(),
      &FindCommand(),   &RenderCommand(), &SvgCommand(), &DemoCommand(), &DiffCommand(),
      &SiteCommand(),   &HelpCommand(),
  };
  return commands;
}

const Command* CommandNamed(const std::string& name) {
  for (const Command* c : Commands())
    if (name == c->name) return c;
  return nullptr;
}

// One synopsis line per command, the first after "Usage:" and the others after "  or:", as
// help2man takes them for the manual page's synopsis.
std::string GeneralUsage() {
  std::string text;
  for (const Command* c : Commands())
    text += (text.empty() ? "Usage: " : "  or:  ") + std::string(c->synopsis ? c->synopsis : c->usage);
  text += "  or:  plantool --help | --version\n";
  return text;
}

void PrintGeneralHelp() {
  std::string text = GeneralUsage() + "\nCommands:\n";
  for (const Command* c : Commands()) {
    std::string name = c->name;
    name.resize(9, ' ');
    text += "  " + name + c->summary + "\n";
  }
  text += "\n'plantool help COMMAND' or 'plantool COMMAND --help' gives a command's options and\n"
          "exit codes.\n"
          "Options take one value each, as --opt VALUE or --opt=VALUE; -- ends the options.\n\n";
  text += EXIT_TABLE;
  ConPrintf("%s", text.c_str());
}

void PrintCommandHelp(const Command& c) {
  ConPrintf("usage: %s\n%s\n  -h, --help  this help\n\nExit codes:\n%s", c.usage, c.details,
            c.exits.c_str());
}

int CmdHelp(const Command& cmd, const CommandLine& line) {
  if (line.operands.empty()) {
    PrintGeneralHelp();
    return EXIT_DONE;
  }
  if (line.operands.size() > 1) return Usage(cmd, "help takes one command");
  const Command* c = CommandNamed(line.operands[0]);
  if (!c) return Usage(cmd, "no command " + line.operands[0]);
  PrintCommandHelp(*c);
  return EXIT_DONE;
}

int Run(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "plantool: no command\n%s", GeneralUsage().c_str());
    return EXIT_USAGE;
  }
  const std::string name = argv[1];
  if (name == "--help" || name == "-h") {
    PrintGeneralHelp();
    return EXIT_DONE;
  }
  if (name == "--version") {
    ConPrintf("plantool %s\n", PLANTOOL_VERSION);
    return EXIT_DONE;
  }
  const Command* cmd = CommandNamed(name);
  if (!cmd) {
    std::fprintf(stderr, "plantool: unknown command %s\n%s", name.c_str(), GeneralUsage().c_str());
    return EXIT_USAGE;
  }
  std::vector<OptionSpec> known = cmd->options;
  known.push_back(HELP_OPTION);
  CommandLine line;
  std::string bad = ParseCommandLine(std::vector<std::string>(argv + 2, argv + argc), known, &line);
  if (!bad.empty()) return Usage(*cmd, bad);
  if (Has(line, "--help")) {
    PrintCommandHelp(*cmd);
    return EXIT_DONE;
  }
  return cmd->run(*cmd, line);
}

}  // namespace

int PlantoolMain(int argc, char** argv) {
  // A closed pipe on standard output shows as a failed write, so it ends with code 4.
  signal(SIGPIPE, SIG_IGN);
  int code = Run(argc, argv);
  if (int e = ConFlushError()) {
    // A reader that went away (plantool check big.map | head -1) needs no message.
    if (e != EPIPE) FileError("standard output", std::strerror(e));
    code = EXIT_OUTPUT;
  }
  return code;
}
