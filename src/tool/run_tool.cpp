/*
 * Turns the command line into a call of one command and its result into the exit code. RunTool
 * answers version and help requests first and passes the rest to Dispatch, which picks the command
 * by args[0]. For a known command, Parse sorts the arguments by that command's OptionSpec,
 * NeedOperands checks how many operands there are, and the values go on to the command's function.
 * Wrong usage at any of these steps throws UsageError, which RunTool catches and reports, so the
 * command's function has not been started by then.
 */
#include <map>
#include <set>

#include "tool/commands.h"

namespace qel {

namespace {

// The options and the other arguments of one command.
struct Arguments {
  std::set<std::string> flags;
  // A repeated option keeps its values in the order given.
  std::map<std::string, std::vector<std::string>> values;  // by the option's first name
  std::vector<std::string> operands;

  bool Has(const std::string& flag) const { return flags.contains(flag); }
  // The last value wins: "--format text --format html" gives html. Null means the option was not
  // given. The pointer leads into values, so it lasts no longer than this object.
  const std::string* Value(const std::string& option) const {
    const auto found = values.find(option);
    return found == values.end() ? nullptr : &found->second.back();
  }
};

// Carries a message already in the user's language from the parsing helpers and Dispatch to
// RunTool, which prints it with a pointer to the help.
class UsageError {
 public:
  explicit UsageError(std::string message) : message(std::move(message)) {}
  std::string message;
};

// The options a command knows. A flag or option may have a second name ("--ignore-case" for
// "-i"); it is stored under its first. Options with a value are written "--format html",
// "--format=html", "-o DIR" or "-oDIR"; optional ones ("--color") only with "=".
struct OptionSpec {
  std::vector<std::vector<std::string>> flags;
  std::vector<std::vector<std::string>> values;
  std::vector<std::vector<std::string>> optionalValues;
};

// Gives the first name of the option, under which Parse stores it: "--colour" leads to "--color".
// Null when the command does not know the name. The result points into options.
const std::string* NameIn(const std::vector<std::vector<std::string>>& options,
                          const std::string& name) {
  for (const auto& names : options) {
    for (const std::string& n : names) {
      if (n == name) return &names.front();
    }
  }
  return nullptr;
}

Arguments Parse(const std::vector<std::string>& args, const OptionSpec& spec, const ToolIo& io) {
  Arguments parsed;
  const std::string unknown = io.Say({"知らないオプションです: ", "unknown option: "});
  // args[0] is the command itself.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Moves i on, so the loop does not meet the value again as an argument. The value may start
    // with "-": "-e -x" searches for "-x".
    auto next = [&](const std::string& option) {
      if (i + 1 >= args.size()) {
        throw UsageError(option + io.Say({" の値がありません", " needs a value"}));
      }
      return args[++i];
    };
    // What follows is taken as operands even when it starts with "-".
    if (arg == "--") {
      parsed.operands.insert(parsed.operands.end(), args.begin() + i + 1, args.end());
      break;
    }
    // A lone "-" is an operand, since it names standard input; an empty argument is one too.
    if (arg.size() < 2 || arg[0] != '-') {
      parsed.operands.push_back(arg);
      continue;
    }
    if (arg[1] == '-') {
      const std::size_t equals = arg.find('=');
      const std::string name = arg.substr(0, equals);
      // A flag takes no value, so "--json=1" matches no branch and ends as an unknown option.
      // Without "=", equals is npos and name is the whole argument.
      if (const std::string* flag = NameIn(spec.flags, name); flag && equals == arg.npos) {
        parsed.flags.insert(*flag);
      } else if (const std::string* option = NameIn(spec.values, name)) {
        parsed.values[*option].push_back(equals == arg.npos ? next(name) : arg.substr(equals + 1));
      } else if (const std::string* optional = NameIn(spec.optionalValues, name)) {
        // The next argument is left alone: in "--color always" the word always becomes an operand.
        // A bare "--color" is stored as an empty value.
        parsed.values[*optional].push_back(equals == arg.npos ? "" : arg.substr(equals + 1));
      } else {
        throw UsageError(unknown + arg);
      }
      continue;
    }
    // Single-letter flags may stand together, an option with a value last: -iF, -ie TEXT.
    for (std::size_t k = 1; k < arg.size(); ++k) {
      const std::string letter = std::string("-") + arg[k];
      if (const std::string* flag = NameIn(spec.flags, letter)) {
        parsed.flags.insert(*flag);
      } else if (const std::string* option = NameIn(spec.values, letter)) {
        // The rest of the argument is the value, or the next argument when nothing is left:
        // "-ieTEXT" and "-ie TEXT" both give -i and the value TEXT. The break keeps the value's
        // letters from being read as flags.
        parsed.values[*option].push_back(k + 1 < arg.size() ? arg.substr(k + 1) : next(letter));
        break;
      } else {
        // Names the letter at fault when several stand together: "-iz" is told as "-iz (-z)".
        throw UsageError(unknown + (arg.size() == 2 ? arg : arg + " (" + letter + ")"));
      }
    }
  }
  return parsed;
}

// Both bounds are inclusive. operands[most] is the first operand too many, and it exists because
// the size is above most.
void NeedOperands(const Arguments& parsed, std::size_t least, std::size_t most, const ToolIo& io) {
  if (parsed.operands.size() < least) {
    throw UsageError(io.Say({"引数が足りません", "too few arguments"}));
  }
  if (parsed.operands.size() > most) {
    throw UsageError(io.Say({"引数が多すぎます: ", "too many arguments: "}) +
                     parsed.operands[most]);
  }
}

// Names must match exactly, in lower case. Import passes false for htmlAllowed, so html is an
// unknown format there.
PageFormat FormatOf(const Arguments& parsed, bool htmlAllowed, const ToolIo& io) {
  const std::string* format = parsed.Value("--format");
  if (!format) throw UsageError(io.Say({"--format がありません", "--format is missing"}));
  if (*format == "markdown") return PageFormat::Markdown;
  if (*format == "text") return PageFormat::Text;
  if (*format == "html" && htmlAllowed) return PageFormat::Html;
  throw UsageError(io.Say({"知らない形式です: ", "unknown format: "}) + *format);
}

// An empty value, as in "--output=", counts as missing. The result refers into parsed, which must
// outlive it.
const std::string& OutputOf(const Arguments& parsed, const ToolIo& io) {
  const std::string* output = parsed.Value("-o");
  if (!output || output->empty()) throw UsageError(io.Say({"-o がありません", "-o is missing"}));
  return *output;
}

const OptionSpec kFormatAndOutput = {{}, {{"--format"}, {"-o", "--output"}}, {}};

// Needs at least one argument, which RunTool sees to. The same letter may mean different things,
// as each command has its own option list: -n numbers lines in grep and makes a dry run in mv.
int Dispatch(const std::vector<std::string>& args, const ToolIo& io) {
  const std::string& command = args[0];
  // The largest size_t, so the upper check in NeedOperands cannot fail.
  constexpr std::size_t kAny = static_cast<std::size_t>(-1);
  if (command == "ls") {
    const Arguments parsed = Parse(args, {{{"--json"}, {"--raw"}}, {}, {}}, io);
    NeedOperands(parsed, 1, 1, io);
    return ListPages(parsed.operands[0], parsed.Has("--json"), parsed.Has("--raw"), io);
  }
  if (command == "cat") {
    const Arguments parsed =
        Parse(args, {{{"--raw"}, {"--id"}, {"--title"}, {"--all"}}, {}, {}}, io);
    // The whole notebook is shown, as by the show command, so no page operand is taken.
    if (parsed.Has("--all")) {
      NeedOperands(parsed, 1, 1, io);
      return ShowNotebook(parsed.operands[0], parsed.Has("--raw"), io);
    }
    NeedOperands(parsed, 2, 2, io);
    if (parsed.Has("--id") && parsed.Has("--title")) {
      throw UsageError(
          io.Say({"--id と --title は一緒に使えません", "--id and --title cannot be combined"}));
    }
    // With neither flag, FindPage tries the argument as an ID and as a title.
    const PageKey key = parsed.Has("--id")      ? PageKey::Id
                        : parsed.Has("--title") ? PageKey::Title
                                                : PageKey::Either;
    return CatPage(parsed.operands[0], parsed.operands[1], key, parsed.Has("--raw"), io);
  }
  if (command == "grep") {
    const Arguments parsed = Parse(args,
                                   {{{"-i", "--ignore-case"},
                                     {"-F", "--fixed-strings"},
                                     {"--raw"},
                                     {"-c", "--count"},
                                     {"-l", "--files-with-matches"},
                                     {"-n", "--line-number"},
                                     {"-w", "--word-regexp"},
                                     {"-v", "--invert-match"},
                                     {"-q", "--quiet", "--silent"},
                                     {"-o", "--only-matching"},
                                     {"--json"},
                                     {"--fold"}},
                                    {{"-e", "--regexp"}},
                                    {{"--color", "--colour"}}},
                                   io);
    GrepOptions options;
    // With -e, which may be repeated, the operands are all notebooks; without it the first operand
    // is the pattern. So "-e a -e b n" has two patterns and one notebook, and "a n" one of each.
    if (const auto patterns = parsed.values.find("-e"); patterns != parsed.values.end()) {
      options.patterns = patterns->second;
      NeedOperands(parsed, 1, kAny, io);
      options.notebooks = parsed.operands;
    } else {
      NeedOperands(parsed, 2, kAny, io);
      options.patterns = {parsed.operands[0]};
      options.notebooks.assign(parsed.operands.begin() + 1, parsed.operands.end());
    }
    options.ignoreCase = parsed.Has("-i");
    options.raw = parsed.Has("--raw");
    options.count = parsed.Has("-c");
    options.filesWithMatches = parsed.Has("-l");
    options.word = parsed.Has("-w");
    options.invert = parsed.Has("-v");
    options.quiet = parsed.Has("-q");
    options.onlyMatching = parsed.Has("-o");
    options.lineNumbers = parsed.Has("-n");
    options.json = parsed.Has("--json");
    options.fold = parsed.Has("--fold");
    // The value is empty for a bare --color, which acts like auto. For never, as without the
    // option, options.color keeps its default.
    if (const std::string* color = parsed.Value("--color")) {
      if (*color == "always") {
        options.color = true;
      } else if (*color == "auto" || color->empty()) {
        options.color = io.outIsTerminal;
      } else if (*color != "never") {
        throw UsageError(io.Say({"--color は always、auto、never のどれかです: ",
                                 "--color takes always, auto or never: "}) +
                         *color);
      }
    }
    if (options.json && (options.raw || options.count || options.filesWithMatches)) {
      throw UsageError(io.Say({"--json は --raw、-c、-l と一緒に使えません",
                               "--json cannot be combined with --raw, -c or -l"}));
    }
    return Grep(options, io);
  }
  if (command == "mv") {
    const Arguments parsed = Parse(args, {{{"-n", "--dry-run"}}, {}, {}}, io);
    NeedOperands(parsed, 2, 2, io);
    return MoveNotebook(parsed.operands[0], parsed.operands[1], parsed.Has("-n"), io);
  }
  if (command == "check") {
    const Arguments parsed = Parse(args, {}, io);
    NeedOperands(parsed, 1, kAny, io);
    return CheckLinks(parsed.operands, io);
  }
  if (command == "export") {
    const Arguments parsed = Parse(args, kFormatAndOutput, io);
    NeedOperands(parsed, 1, kAny, io);
    ExportOptions options;
    options.format = FormatOf(parsed, true, io);
    options.outputFolder = OutputOf(parsed, io);
    options.notebooks = parsed.operands;
    return Export(options, io);
  }
  if (command == "import") {
    // A copy, because import adds a flag that export does not take. Here -o names the notebook and
    // the operand is the input folder.
    OptionSpec spec = kFormatAndOutput;
    spec.flags = {{"--replace"}};
    const Arguments parsed = Parse(args, spec, io);
    NeedOperands(parsed, 1, 1, io);
    ImportOptions options;
    options.format = FormatOf(parsed, false, io);
    options.notebook = OutputOf(parsed, io);
    options.inputFolder = parsed.operands[0];
    options.replace = parsed.Has("--replace");
    return Import(options, io);
  }
  if (command == "show") {
    const Arguments parsed = Parse(args, {{{"--raw"}}, {}, {}}, io);
    NeedOperands(parsed, 1, 1, io);
    return ShowNotebook(parsed.operands[0], parsed.Has("--raw"), io);
  }
  if (command == "diff") {
    const Arguments parsed = Parse(args, {}, io);
    NeedOperands(parsed, 2, 2, io);
    return DiffCommand(parsed.operands[0], parsed.operands[1], io);
  }
  if (command == "merge") {
    const Arguments parsed = Parse(args, {{}, {{"-o", "--output"}, {"--name"}}, {}}, io);
    NeedOperands(parsed, 3, 3, io);
    MergeOptions options;
    options.base = parsed.operands[0];
    options.ours = parsed.operands[1];
    options.theirs = parsed.operands[2];
    // Unlike in export and import, -o may be left out, but when given it still goes through
    // OutputOf, which refuses an empty value.
    if (parsed.Value("-o")) options.output = OutputOf(parsed, io);
    if (const std::string* name = parsed.Value("--name")) options.name = *name;
    return MergeCommand(options, io);
  }
  throw UsageError(io.Say({"知らないコマンドです: ", "unknown command: "}) + command);
}

}  // namespace

int RunTool(const std::vector<std::string>& args, const ToolIo& io) {
  if (!args.empty() && args[0] == "--version") {
    io.out << "qeltool " << QEL_VERSION_TEXT << '\n';
    return kExitSuccess;
  }
  if (!args.empty() && args[0] == "help") {
    // When there is no topic, or CommandHelp has no text for it, the general help is shown.
    const std::string help = args.size() > 1 ? CommandHelp(args[1], io.language) : "";
    io.out << (help.empty() ? HelpText(io.language) : help);
    return kExitSuccess;
  }
  // Looked for before parsing, so help appears even when other arguments are wrong. After "--" the
  // words are operands, and the search stops.
  for (const std::string& arg : args) {
    if (arg == "--") break;
    if (arg == "--help" || arg == "-h") {
      const std::string help = CommandHelp(args[0], io.language);
      io.out << (help.empty() ? HelpText(io.language) : help);
      return kExitSuccess;
    }
  }
  try {
    // Thrown inside the try so that it is reported like other wrong usage, and ahead of Dispatch,
    // which reads args[0].
    if (args.empty()) throw UsageError(io.Say({"コマンドがありません", "no command given"}));
    return Dispatch(args, io);
  } catch (const UsageError& error) {
    io.Error(error.message);
    io.Error(io.Say({"使い方は qeltool --help をご覧ください", "see qeltool --help"}));
    return kExitFailure;
  }
}

}  // namespace qel
