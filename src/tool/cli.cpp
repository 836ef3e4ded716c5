// plantool's command line: splitting options from operands, and parsing numbers strictly.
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

bool ParseInteger(std::string_view text, int64_t lo, int64_t hi, int64_t* value) {
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) i = 1;
  if (i >= text.size()) return false;
  // Accumulated as a negative magnitude, which holds INT64_MIN; more than 19 digits or a
  // step past the bound fails before it could overflow.
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    const int digit = c - '0';
    if (v < (INT64_MIN + digit) / 10) return false;
    v = v * 10 - digit;
  }
  if (!negative) {
    if (v == INT64_MIN) return false;
    v = -v;
  }
  if (v < lo || v > hi) return false;
  *value = v;
  return true;
}

bool ParsePoint(std::string_view text, int32_t* x, int32_t* y) {
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos) return false;
  int64_t vx, vy;
  if (!ParseInteger(text.substr(0, comma), INT32_MIN, INT32_MAX, &vx) ||
      !ParseInteger(text.substr(comma + 1), INT32_MIN, INT32_MAX, &vy))
    return false;
  *x = static_cast<int32_t>(vx);
  *y = static_cast<int32_t>(vy);
  return true;
}
