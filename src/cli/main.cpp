// jovaro-cli: the renamer, its undo and the duplicate finder from the shell.
#include <CLI/CLI.hpp>
#include <cstring>
#include <iostream>
#include <map>

#include "base/errors.h"
#include "cli/commands.h"
#include "cli/filter_args.h"
#include "platform/allocator.h"
#include "undodb/undo_record.h"

namespace {

using namespace jov::cli;

constexpr const char* kVersion = "jovaro-cli 1.2.1.167";

// Returns the exit code so that a caller can print and leave in one statement.
int UsageError(const std::string& what) {
  Message(what);
  Message("try 'jovaro-cli --help' for more information");
  return kExitUsage;
}

// The filter options, one per conversion type: name, type, parameter count.
struct FilterOption {
  const char* name;
  jov::ConvTypeNo type;
  // 0 makes a flag, 1 fills Param1, 2 fills Param1 and Param2; FilterOf and the parser setup
  // handle no other count.
  int params;
  const char* help;
  // When null, the help shows TEXT.
  const char* values = nullptr;  // the names of the values in the help
};
using T = jov::ConvTypeNo;
// DefineRename turns each row into an option and remembers its index, by which FiltersInOrder and
// Rename find the row again. The order of the rows is the order in the help; the order in which
// filters run comes from the command line.
constexpr FilterOption kFilterOptions[] = {
    {"--prefix", T::kPrefix, 1, "Prefix: puts TEXT before the name"},
    {"--suffix", T::kSuffix, 1, "Suffix: puts TEXT after the name, before its extension"},
    {"--replace", T::kReplace, 2, "Replace: replaces FROM with TO", "FROM TO"},
    {"--multi-replace", T::kMultiReplace, 2,
     "MultiReplace: each character of SET1 becomes the one at its place in SET2", "SET1 SET2"},
    {"--remove-track", T::kRemoveTrack, 0, "Remove track no: removes track numbers"},
    {"--case", T::kCase, 1, "Case: lower, upper or mixed", "MODE"},
    {"--add-comment", T::kAddComment, 0, "MP3: Add Comment: writes the --comment text into the ID3v1 tag"},
    {"--tag-to-name", T::kTagToFile, 0, "MP3: Tag -> Filename: names the file after its ID3v1 tag"},
    {"--greek", T::kGreek, 0, "Greek to Latin: Greek letters to Latin ones"},
    {"--name-to-tag", T::kFileToTag, 0, "MP3: Filename -> Tag: writes artist and title from the name into the tag"},
    {"--add-spaces", T::kAddSpaces, 0, "Add Spaces: spaces around glued dashes"},
    {"--remove", T::kRemove, 1, "Remove: removes TEXT from the name"},
    {"--regex", T::kRegexReplace, 2,
     "Regex replace: replaces every match of PATTERN (ICU) with REPLACEMENT ($1, ${name})", "PATTERN REPLACEMENT"},
    {"--number", T::kNumber, 1,
     "Number: names the files by TEMPLATE in list order (# the number, @ counted in each folder, * the name), "
     "from START by STEP when START,STEP follows (1,1)",
     "TEMPLATE [START,STEP]"},
};

// The filter of option f whose last value is values[at].
FilterArg FilterOf(const FilterOption& f, const std::vector<std::string>& values, std::size_t at) {
  // values holds what all uses of the option took, one after another. For --replace a b --replace
  // c d it is a, b, c, d, and at = 3 gives Param1 = c and Param2 = d. A flag reads none of them.
  FilterArg arg;
  arg.filter.TypeNo = static_cast<std::uint8_t>(f.type);
  if (f.params == 1) arg.filter.Param1 = values.at(at);
  if (f.params == 2) {
    arg.filter.Param1 = values.at(at - 1);
    arg.filter.Param2 = values.at(at);
  }
  if (f.type == T::kCase) {
    const std::string& mode = arg.filter.Param1;
    // The filter takes its mode as a digit. The parser has let only the three words through, so
    // the last branch means mixed.
    arg.filter.Param1 = mode == "lower" ? "1" : mode == "upper" ? "2" : "3";
  }
  return arg;
}

// --number-start gives START,STEP to the --number just before it.
void AddNumberStart(std::vector<FilterArg>& out, const std::string& value) {
  // A Param2 already filled means a second --number-start for the same --number, which is refused
  // like one that follows another filter or nothing. The exception goes up to main, which prints
  // it.
  if (out.empty() || !jov::Is(out.back().filter.TypeNo, T::kNumber) || !out.back().filter.Param2.empty()) {
    throw std::invalid_argument("--number-start: START,STEP follows --number TEMPLATE");
  }
  out.back().filter.Param2 = value;
}

// The filter options and --filters in the order given on the command line. The parse
// order names an option once for each value it took (once for a flag).
std::vector<FilterArg> FiltersInOrder(const CLI::App& app, const std::map<const CLI::Option*, int>& types,
                                      const CLI::Option* filtersOpt, const CLI::Option* numberStartOpt) {
  std::vector<FilterArg> out;
  std::map<const CLI::Option*, std::size_t> taken;
  for (const CLI::Option* opt : app.parse_order()) {
    const std::vector<std::string>& values = opt->results();
    // Counts the earlier values of this option, which gives the place of the present one in
    // results(). With --replace a b --prefix x --replace c d, at runs 0, 1, 0, 2, 3, and filters
    // are added at the second, third and fifth step, so the order given is kept.
    const std::size_t at = taken[opt]++;
    if (opt == filtersOpt) {
      FilterArg list;
      list.listPath = values.at(at);
      out.push_back(std::move(list));
    } else if (opt == numberStartOpt) {
      AddNumberStart(out, values.at(at));
    } else if (const auto it = types.find(opt); it != types.end()) {
      const FilterOption& f = kFilterOptions[it->second];
      // A filter with two values is complete with its second one.
      if (f.params != 2 || at % 2 == 1) out.push_back(FilterOf(f, values, at));
    }
  }
  return out;
}

// Each call of pair appends to flags, and Rename reads them back by position: a setting added or
// moved here must be added or moved there too.
void AddSettings(CLI::App& cmd, SettingOptions& s, std::vector<std::pair<CLI::Option*, CLI::Option*>>& flags) {
  auto pair = [&](const char* on, const char* off, const char* help) {
    CLI::Option* a = cmd.add_flag(std::string(on))->description(help)->group("Settings");
    CLI::Option* b =
        cmd.add_flag(std::string(off))->description("the opposite of the option before")->group("Settings");
    flags.emplace_back(a, b);
  };
  pair("--case-sensitive", "--no-case-sensitive", "Replace and Remove match letter case exactly");
  pair("--clear-readonly", "--no-clear-readonly", "clear the read-only attribute of a file before it is renamed");
  pair("--add-tag", "--no-add-tag", "the tag filters add an ID3v1 tag to a file that has none");
  pair("--auto-format", "--no-auto-format", "Filename -> Tag formats artist and title");
  pair("--id3v2", "--no-id3v2", "the tag filters use the main tag (ID3v2, Vorbis comment, MP4) in Unicode");
  auto text = [&](const char* name, std::optional<std::string>& target, const char* help) {
    // The target is captured by reference, so the settings must stay in place until the parse is
    // over. It is written only when the option is given, which keeps an empty text apart from an
    // unset one.
    cmd.add_option_function<std::string>(
           name, [&target](const std::string& value) { target = value; }, help)
        ->type_name("TEXT")
        ->group("Settings");
  };
  text("--unknown-artist", s.unknownArtist, "the artist of a tag without one");
  text("--unknown-title", s.unknownTitle, "the title of a tag without one");
  text("--comment", s.comment, "the comment that --add-comment writes");
}

std::optional<bool> FlagValue(const std::pair<CLI::Option*, CLI::Option*>& flag) {
  // The "no" form is looked at first, so it wins when both are given, in whatever order. With
  // neither the result is empty, and the stored or default value stays.
  if (flag.second->count() > 0) return false;
  if (flag.first->count() > 0) return true;
  return std::nullopt;
}

// The help shows an option's value names alone: no "REQUIRED", "x 2" or "Excludes:".
class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_option_opts(const CLI::Option* opt) const override {
    // A text set on the option itself comes first; then flags, which take no value, show nothing,
    // and a positional shows dots when it can repeat.
    if (!opt->get_option_text().empty()) return " " + opt->get_option_text();
    if (opt->get_type_size() == 0) return {};
    if (opt->get_positional()) return opt->get_expected_max() > 1 ? " ..." : "";
    // A check adds its own words to the type name ("MODE:{lower,upper,mixed}").
    std::string type = opt->get_type_name();
    // "MODE:{lower,upper,mixed}" becomes "MODE"; without a colon, find gives npos and the whole
    // name stays.
    type = type.substr(0, type.find(':'));
    return type.empty() ? type : " " + type;
  }
};

// A command's output that did not reach standard output (a full disk, a closed pipe)
// fails the command, as it would in any tool of the shell.
int Finished(int rc) {
  // A write error replaces whatever code the command had, so a run that did its work and returned
  // 0 still ends with 1 when its list was lost.
  if (const int error = FinishOut(); error != 0) {
    Message(std::string("write error: ") + std::strerror(error));
    return kExitRefused;
  }
  return rc;
}

// What the command line defines, filled in by the parse. The options hold pointers
// into it: it is made once and never moved.
struct Cli {
  CLI::App app{"Renames many files at once with the filters of Jovaro, undoes a run, finds duplicate files.",
               "jovaro-cli"};
  // Several subcommands bind their --apply, --no-undo and --quiet to these same fields. That works
  // because exactly one subcommand is parsed in a run.
  Common common;
  std::vector<std::string> mountSpecs;
  bool json = false, nul = false;

  RenameArgs rename;
  // On and off option of each setting, in the order AddSettings made them.
  std::vector<std::pair<CLI::Option*, CLI::Option*>> flags;
  // Maps an option to its row in kFilterOptions, not to its conversion type.
  std::map<const CLI::Option*, int> filterTypes;
  CLI::App* renameCmd = nullptr;
  CLI::Option* filtersOpt = nullptr;
  CLI::Option* numberStartOpt = nullptr;
  CLI::Option* mapOpt = nullptr;

  // Only the scan options and the paths of this one are set by the parse; its filters, map and
  // settings stay at their defaults.
  RenameArgs edit;
  CLI::App* editCmd = nullptr;
  std::string record;
  CLI::App* undoCmd = nullptr;
  CLI::App* recordsCmd = nullptr;
  DupesArgs dupes;
  CLI::App* dupesCmd = nullptr;
};

void OutputOptions(Cli& c, CLI::App& cmd) {
  cmd.add_flag("--json", c.json, "one JSON object a line");
  // excludes looks --json up by name in the same command, so that flag has to be added first.
  cmd.add_flag("-0,--null", c.nul, "NUL-separated paths, for scripts")->excludes("--json");
  cmd.add_flag("-q,--quiet", c.common.quiet, "no progress line and no summary");
}

// The folder scan: which names it takes, and where.
void AddScanOptions(Cli& c, CLI::App& cmd, ScanOptions& scan) {
  cmd.add_flag("-r,--recursive", scan.recurse, "scan the subfolders of a folder too");
  cmd.add_option("--mask", scan.rules.mask, "the names a folder scan takes (default *: every name)")->type_name("MASK");
  cmd.add_flag("--hidden", scan.rules.hidden, "a folder scan takes hidden files and folders too");
  // Each --exclude takes a single GLOB, so a path after it is not taken for a second one; more
  // globs need the option again.
  cmd.add_option("--exclude", scan.rules.exclude, "a folder scan leaves out the names matching GLOB")
      ->type_name("GLOB")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->allow_extra_args(false);
  // This one goes to the shared options, not to scan; RunDupes, for one, copies it into its scan
  // options before the scan.
  cmd.add_flag("--any-drive", c.common.anyDrive, "take files on removable and network drives too");
}

void FilesFrom(CLI::App& cmd, std::string& path) {
  cmd.add_option("--files-from", path,
                 "the paths in FILE too, one a line (with -0 NUL-separated; '-': standard "
                 "input)")
      ->type_name("FILE");
}

void DefineRename(Cli& c) {
  CLI::App* cmd = c.app.add_subcommand("rename", "rename files with filters, or with a map of new names");
  c.renameCmd = cmd;
  for (std::size_t i = 0; i < std::size(kFilterOptions); ++i) {
    const FilterOption& f = kFilterOptions[i];
    CLI::Option* opt = nullptr;
    if (f.params == 0) {
      opt = cmd->add_flag(std::string(f.name))->description(f.help);
    } else {
      // TakeAll keeps the values of every use of the option instead of raising an error on the
      // second. Without extra arguments, a use ends after its own values: in --prefix A song.mp3
      // the file is left for PATH.
      opt = cmd->add_option(f.name, f.help)->expected(f.params)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
      opt->allow_extra_args(false);
      if (f.type == T::kCase) opt->check(CLI::IsMember({"lower", "upper", "mixed"}));
      opt->type_name(f.values != nullptr ? f.values : "TEXT");
    }
    opt->group("Filters (applied in the order given)");
    // Rename and FiltersInOrder look the row up through this index, so an option missing here
    // would be parsed and then ignored.
    c.filterTypes[opt] = static_cast<int>(i);
  }
  c.filtersOpt = cmd->add_option("--filters", "load a saved filter list (.jvx) at this place")
                     ->type_name("FILE")
                     ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
                     ->group("Filters (applied in the order given)");
  // The empty group hides this option from the help: NumberStartsApart writes it from the word
  // after a --number template. Its values are read from the results, in parse order.
  c.numberStartOpt = cmd->add_option("--number-start")->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)->group("");
  c.mapOpt = cmd->add_option("--map", c.rename.mapPath, "new names from FILE: OLD<TAB>NEW lines ('-': standard input)")
                 ->type_name("FILE");
  cmd->add_flag("--apply", c.common.apply, "rename; without it the run is a dry run");
  cmd->add_flag("--all", c.rename.all, "print unchanged files too, as OLD = OLD");
  AddScanOptions(c, *cmd, c.rename.scan);
  FilesFrom(*cmd, c.rename.filesFrom);
  cmd->add_flag("--no-undo", c.common.noUndo, "keep no undo record of the run");
  OutputOptions(c, *cmd);
  AddSettings(*cmd, c.rename.settings, c.flags);
  // Not marked as required, because --map and --files-from do without it; Rename checks the
  // combinations after the parse.
  cmd->add_option("PATH", c.rename.paths, "files, or folders to scan");
}

void DefineOthers(Cli& c) {
  // This command gets no --json or --null, so its output form is the plain one.
  c.editCmd = c.app.add_subcommand("edit", "edit the names in $VISUAL or $EDITOR");
  c.editCmd->add_flag("--apply", c.common.apply, "rename without asking");
  AddScanOptions(c, *c.editCmd, c.edit.scan);
  c.editCmd->add_flag("--no-undo", c.common.noUndo, "keep no undo record of the run");
  c.editCmd->add_flag("-q,--quiet", c.common.quiet, "no progress line and no summary");
  c.editCmd->add_option("PATH", c.edit.paths, "files, or folders to scan")->required();

  c.undoCmd = c.app.add_subcommand("undo", "undo the newest run, or the run of RECORD");
  c.undoCmd->add_flag("--apply", c.common.apply, "rename back; without it the undo is a dry run");
  c.undoCmd->add_flag("--no-undo", c.common.noUndo, "keep no undo record of the undo");
  OutputOptions(c, *c.undoCmd);
  c.undoCmd->add_option("RECORD", c.record, "an undo record: a file name in the undo folder, or a path");

  c.recordsCmd = c.app.add_subcommand("records", "list the undo records, newest last");
  c.recordsCmd->add_flag("--json", c.json, "one JSON object a line");

  c.dupesCmd = c.app.add_subcommand("dupes", "print the groups of files with the same bytes");
  AddScanOptions(c, *c.dupesCmd, c.dupes.scan);
  FilesFrom(*c.dupesCmd, c.dupes.filesFrom);
  c.dupesCmd->add_flag("--hard-links", c.dupes.hardLinks, "two names of one file (hard links) count as duplicates");
  c.dupesCmd->add_flag("--pairs", c.dupes.pairs, "the desktop program's \"Dupe!:\" lines instead");
  OutputOptions(c, *c.dupesCmd);
  // Left optional for the sake of --files-from; Run refuses the command when both are missing.
  c.dupesCmd->add_option("PATH", c.dupes.paths, "files, or folders to scan");
}

void Define(Cli& c) {
  // Set before the subcommands are added, since each takes over the formatter its parent has when
  // it is made.
  c.app.formatter(std::make_shared<HelpFormatter>());
  c.app.set_version_flag("--version", kVersion, "print the version and exit");
  c.app.require_subcommand(1);
  c.app.footer(
      "Exit codes: 0 done (or nothing to do), 1 refused or an error on a file, 2 a usage error.\n"
      "See jovaro-cli(1) for the output forms.");
  c.app.add_option("--mount", c.mountSpecs, "take PATH as a mount of drive type TYPE (0-6, 3 a fixed disk)")
      ->type_name("PATH=TYPE")
      ->group("Testing");
  DefineRename(c);
  DefineOthers(c);
}

// The exit code when the parse ends the program (help, version, a usage error).
std::optional<int> Parse(Cli& c, int argc, char** argv) {
  // A word in the place of the command that names none is a usage error of its own.
  const std::string first = argc > 1 ? argv[1] : "-";
  if (first[0] != '-' && first != "rename" && first != "edit" && first != "undo" && first != "records" &&
      first != "dupes") {
    return UsageError(std::string("unknown command: ") + argv[1]);
  }
  try {
    // argp points into these strings, so args must live, unchanged, until the parse returns.
    const std::vector<std::string> args = NumberStartsApart(argc, argv);
    std::vector<const char*> argp;
    argp.reserve(args.size());
    for (const std::string& a : args) argp.push_back(a.c_str());
    c.app.parse(static_cast<int>(argp.size()), argp.data());
  } catch (const CLI::CallForHelp& e) {
    // The program's own --help lists every command with all of its options.
    if (c.app.get_subcommands().empty()) {
      std::cout << c.app.help("", CLI::AppFormatMode::All);
      return Finished(kExitDone);
    }
    // Help asked for after a command name: the parser prints that command's help alone.
    return Finished(c.app.exit(e));
  } catch (const CLI::CallForAllHelp& e) {
    return Finished(c.app.exit(e));
  } catch (const CLI::CallForVersion& e) {
    return Finished(c.app.exit(e));
  } catch (const CLI::ParseError& e) {
    // The help and version exceptions are parse errors by type as well, so this handler has to
    // come after theirs.
    return UsageError(e.what());
  }
  for (const std::string& spec : c.mountSpecs) {
    // The last "=" divides the two parts, so the path may hold one itself: /mnt/a=b=3 is /mnt/a=b
    // with type 3. Exactly one digit must follow, and Run relies on that when it splits the text
    // again.
    const auto eq = spec.rfind('=');
    if (eq == std::string::npos || eq + 2 != spec.size() || spec[eq + 1] < '0' || spec[eq + 1] > '6') {
      return UsageError("--mount: expected PATH=TYPE with TYPE 0 to 6: " + spec);
    }
  }
  return std::nullopt;
}

int Rename(Cli& c) {
  // A value short would be taken from the next filter, or lost before an option.
  for (const auto& [opt, i] : c.filterTypes) {
    const FilterOption& f = kFilterOptions[i];
    // Values of all uses lie in one list, so an odd count shows that some use came short:
    // --replace a alone gives 1. This must run before FiltersInOrder, which adds a filter only at
    // every second value.
    if (f.params == 2 && opt->results().size() % 2 != 0) {
      return UsageError(std::string(f.name) + ": expected two values, " + opt->get_type_name());
    }
  }
  RenameArgs& r = c.rename;
  r.filters = FiltersInOrder(*c.renameCmd, c.filterTypes, c.filtersOpt, c.numberStartOpt);
  // The indexes follow the order of the pair calls in AddSettings.
  r.settings.caseSensitive = FlagValue(c.flags[0]);
  r.settings.clearReadOnly = FlagValue(c.flags[1]);
  r.settings.addTag = FlagValue(c.flags[2]);
  r.settings.autoFormat = FlagValue(c.flags[3]);
  r.settings.id3v2 = FlagValue(c.flags[4]);
  if (c.mapOpt->count() > 0) {
    // The map already names each old and new path, so a filter or a path beside it is refused
    // rather than ignored.
    if (!r.filters.empty() || !r.paths.empty() || !r.filesFrom.empty()) {
      return UsageError("rename --map takes neither filters nor paths");
    }
  } else if (r.filters.empty()) {
    return UsageError("rename: no filter given");
  } else if (r.paths.empty() && r.filesFrom.empty()) {
    return UsageError("rename: no PATH given");
  }
  return Finished(RunRename(c.common, r));
}

// Runs the command parsed; its exit code.
int Run(Cli& c) {
  Common& common = c.common;
  // JSON is looked at first, though the parser already refuses both flags together.
  common.form = c.json ? Form::kJson : c.nul ? Form::kNul : Form::kPlain;
  common.mounts = jov::MountTable::FromSystem();
  // The given mounts are set after the system's table is read, because that assignment would
  // replace them. The digit becomes a number here: '3' - '0' is 3.
  for (const std::string& spec : c.mountSpecs) {
    const auto eq = spec.rfind('=');
    common.mounts.Set(spec.substr(0, eq), spec[eq + 1] - '0');
  }
  // Has to be set before the cleaning below and before any command runs, as the undo folder is
  // derived from it.
  common.programFolder = ProgramFolder();
  // What a run killed while it wrote its record left there goes, as at the desktop
  // program's start.
  if (common.apply || c.editCmd->parsed() || c.undoCmd->parsed() || c.recordsCmd->parsed()) {
    // A dry run of rename and the dupes command do not get here, so they leave the undo folder
    // alone.
    jov::RemovePartialRecords(*common.fs, UndoFolder(common.programFolder));
  }
  // Rename calls Finished itself, because its usage errors return without it.
  if (c.renameCmd->parsed()) return Rename(c);
  if (c.editCmd->parsed()) return Finished(RunEdit(common, c.edit));
  if (c.undoCmd->parsed()) return Finished(RunUndo(common, c.record));
  if (c.recordsCmd->parsed()) return Finished(RunRecords(common));
  if (c.dupesCmd->parsed()) {
    if (c.dupes.paths.empty() && c.dupes.filesFrom.empty()) return UsageError("dupes: no PATH given");
    return Finished(RunDupes(common, c.dupes));
  }
  return kExitUsage;
}

}  // namespace

// Defines the options, parses them and runs the one command chosen. Parse gives an exit code when
// the parse alone ends the program, and nothing when Run should go on.
int main(int argc, char** argv) {
  jov::TuneAllocator();
  try {
    // Lives here until the command has ended, because the options write into its fields and Run
    // reads them.
    Cli c;
    Define(c);
    if (const std::optional<int> ended = Parse(c, argc, argv)) return *ended;
    return Run(c);
  } catch (const std::exception& e) {
    Message(e.what());
    // Still finishes the lines printed before the exception and reports a write error of theirs;
    // its result is not needed, as the code is kExitRefused either way.
    Finished(kExitRefused);
    return kExitRefused;
  }
}
