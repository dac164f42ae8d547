#include <optional>
#include <set>

#include "tool/commands.h"

namespace qel {

namespace {

// The options and the other arguments of one command.
struct Arguments {
  std::set<std::string> flags;
  std::optional<std::string> format;
  std::optional<std::string> output;
  std::optional<std::string> name;
  std::vector<std::string> operands;
};

class UsageError {
 public:
  explicit UsageError(std::string message) : message(std::move(message)) {}
  std::string message;
};

// flags: the options without a value that the command knows ("-i", "--json" …); format, output
// and name take a value, as "--format html", "--format=html", "-o DIR" or "-oDIR".
Arguments Parse(const std::vector<std::string>& args, const std::set<std::string>& known,
                bool takesFormat, bool takesOutput, const ToolIo& io, bool takesName = false) {
  Arguments parsed;
  const std::string unknown = io.Say({"知らないオプションです: ", "unknown option: "});
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&](const std::string& option) {
      if (i + 1 >= args.size()) {
        throw UsageError(option + io.Say({" の値がありません", " needs a value"}));
      }
      return args[++i];
    };
    if (arg == "--") {
      parsed.operands.insert(parsed.operands.end(), args.begin() + i + 1, args.end());
      break;
    }
    if (arg.size() < 2 || arg[0] != '-') {
      parsed.operands.push_back(arg);
    } else if (takesFormat && arg == "--format") {
      parsed.format = value(arg);
    } else if (takesFormat && arg.starts_with("--format=")) {
      parsed.format = arg.substr(9);
    } else if (takesOutput && (arg == "-o" || arg == "--output")) {
      parsed.output = value(arg);
    } else if (takesOutput && arg.starts_with("--output=")) {
      parsed.output = arg.substr(9);
    } else if (takesOutput && arg.starts_with("-o")) {
      parsed.output = arg.substr(2);
    } else if (takesName && arg == "--name") {
      parsed.name = value(arg);
    } else if (takesName && arg.starts_with("--name=")) {
      parsed.name = arg.substr(7);
    } else if (known.contains(arg)) {
      parsed.flags.insert(arg);
    } else if (arg[1] != '-') {
      // Single-letter flags may stand together: -iF.
      for (std::size_t k = 1; k < arg.size(); ++k) {
        const std::string flag = std::string("-") + arg[k];
        if (!known.contains(flag)) throw UsageError(unknown + arg);
        parsed.flags.insert(flag);
      }
    } else {
      throw UsageError(unknown + arg);
    }
  }
  return parsed;
}

void NeedOperands(const Arguments& parsed, std::size_t least, std::size_t most, const ToolIo& io) {
  if (parsed.operands.size() < least) {
    throw UsageError(io.Say({"引数が足りません", "too few arguments"}));
  }
  if (parsed.operands.size() > most) {
    throw UsageError(io.Say({"引数が多すぎます: ", "too many arguments: "}) +
                     parsed.operands[most]);
  }
}

PageFormat FormatOf(const Arguments& parsed, bool htmlAllowed, const ToolIo& io) {
  if (!parsed.format) throw UsageError(io.Say({"--format がありません", "--format is missing"}));
  if (*parsed.format == "markdown") return PageFormat::Markdown;
  if (*parsed.format == "text") return PageFormat::Text;
  if (*parsed.format == "html" && htmlAllowed) return PageFormat::Html;
  throw UsageError(io.Say({"知らない形式です: ", "unknown format: "}) + *parsed.format);
}

const std::string& OutputOf(const Arguments& parsed, const ToolIo& io) {
  if (!parsed.output || parsed.output->empty()) {
    throw UsageError(io.Say({"-o がありません", "-o is missing"}));
  }
  return *parsed.output;
}

int Dispatch(const std::vector<std::string>& args, const ToolIo& io) {
  const std::string& command = args[0];
  constexpr std::size_t kAny = static_cast<std::size_t>(-1);
  if (command == "ls") {
    const Arguments parsed = Parse(args, {"--json", "--raw"}, false, false, io);
    NeedOperands(parsed, 1, 1, io);
    return ListPages(parsed.operands[0], parsed.flags.contains("--json"),
                     parsed.flags.contains("--raw"), io);
  }
  if (command == "cat") {
    const Arguments parsed = Parse(args, {"--raw", "--all"}, false, false, io);
    if (parsed.flags.contains("--all")) {
      NeedOperands(parsed, 1, 1, io);
      return ShowNotebook(parsed.operands[0], parsed.flags.contains("--raw"), io);
    }
    NeedOperands(parsed, 2, 2, io);
    return CatPage(parsed.operands[0], parsed.operands[1], parsed.flags.contains("--raw"), io);
  }
  if (command == "grep") {
    const Arguments parsed =
        Parse(args, {"-i", "-F", "--ignore-case", "--fixed-strings", "--raw"}, false, false, io);
    NeedOperands(parsed, 2, kAny, io);
    GrepOptions options;
    options.pattern = parsed.operands[0];
    options.notebooks.assign(parsed.operands.begin() + 1, parsed.operands.end());
    options.ignoreCase = parsed.flags.contains("-i") || parsed.flags.contains("--ignore-case");
    options.raw = parsed.flags.contains("--raw");
    return Grep(options, io);
  }
  if (command == "check") {
    const Arguments parsed = Parse(args, {}, false, false, io);
    NeedOperands(parsed, 1, kAny, io);
    return CheckLinks(parsed.operands, io);
  }
  if (command == "export") {
    const Arguments parsed = Parse(args, {}, true, true, io);
    NeedOperands(parsed, 1, kAny, io);
    ExportOptions options;
    options.format = FormatOf(parsed, true, io);
    options.outputFolder = OutputOf(parsed, io);
    options.notebooks = parsed.operands;
    return Export(options, io);
  }
  if (command == "import") {
    const Arguments parsed = Parse(args, {"--replace"}, true, true, io);
    NeedOperands(parsed, 1, 1, io);
    ImportOptions options;
    options.format = FormatOf(parsed, false, io);
    options.notebook = OutputOf(parsed, io);
    options.inputFolder = parsed.operands[0];
    options.replace = parsed.flags.contains("--replace");
    return Import(options, io);
  }
  if (command == "show") {
    const Arguments parsed = Parse(args, {"--raw"}, false, false, io);
    NeedOperands(parsed, 1, 1, io);
    return ShowNotebook(parsed.operands[0], parsed.flags.contains("--raw"), io);
  }
  if (command == "diff") {
    const Arguments parsed = Parse(args, {}, false, false, io);
    NeedOperands(parsed, 2, 2, io);
    return DiffCommand(parsed.operands[0], parsed.operands[1], io);
  }
  if (command == "merge") {
    const Arguments parsed = Parse(args, {}, false, true, io, true);
    NeedOperands(parsed, 3, 3, io);
    MergeOptions options;
    options.base = parsed.operands[0];
    options.ours = parsed.operands[1];
    options.theirs = parsed.operands[2];
    if (parsed.output) options.output = OutputOf(parsed, io);
    options.name = parsed.name.value_or("");
    return MergeCommand(options, io);
  }
  throw UsageError(io.Say({"知らないコマンドです: ", "unknown command: "}) + command);
}

}  // namespace

int RunTool(const std::vector<std::string>& args, const ToolIo& io) {
  for (const std::string& arg : args) {
    if (arg == "--") break;
    if (arg == "--help" || arg == "-h") {
      io.out << HelpText(io.language);
      return kExitSuccess;
    }
  }
  try {
    if (args.empty()) throw UsageError(io.Say({"コマンドがありません", "no command given"}));
    return Dispatch(args, io);
  } catch (const UsageError& error) {
    io.Error(error.message);
    io.Error(io.Say({"使い方は qeltool --help をご覧ください", "see qeltool --help"}));
    return kExitFailure;
  }
}

}  // namespace qel
