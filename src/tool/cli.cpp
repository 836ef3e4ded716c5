// plantool's command line: splitting options from operands.
#include "tool/cli.h"

namespace {

const OptionSpec* Find(const std::vector<OptionSpec>& known, std::string_view name) {
  for (const OptionSpec& s : known)
    if (name == s.name || (s.alias && name == s.alias)) return &s;
  return nullptr;
}

// An argument that names an option rather than an operand.
bool LooksLikeOption(const std::string& a) {
  return a.size() > 1 && a[0] == '-' && !(a[1] >= '0' && a[1] <= '9');
}

}  // namespace

std::string ParseCommandLine(const std::vector<std::string>& args,
                             const std::vector<OptionSpec>& known, CommandLine* out) {
  bool options_end = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (options_end || !LooksLikeOption(a)) {
      out->operands.push_back(a);
      continue;
    }
    if (a == "--") {
      options_end = true;
      continue;
    }
    // "--opt=value" for long options; a short option takes its value from the next word.
    const size_t eq = a.rfind("--", 0) == 0 ? a.find('=') : std::string::npos;
    const std::string name = eq == std::string::npos ? a : a.substr(0, eq);
    const OptionSpec* option = Find(known, name);
    if (!option) return "unknown option " + name;
    if (!option->takes_value) {
      if (eq != std::string::npos) return name + " takes no value";
      out->options[option->name] = "";
      continue;
    }
    if (eq != std::string::npos) {
      out->options[option->name] = a.substr(eq + 1);
    } else {
      if (i + 1 >= args.size()) return name + " needs a value";
      out->options[option->name] = args[++i];
    }
  }
  return "";
}

