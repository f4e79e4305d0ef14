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

int UsageError(const std::string& what) {
  Message(what);
  Message("try 'jovaro-cli --help' for more information");
  return kExitUsage;
}

// The filter options, one per conversion type: name, type number, parameter count.
struct FilterOption {
  const char* name;
  std::uint8_t type;
  int params;
  const char* help;
  const char* values = nullptr;  // the names of the values in the help
};
constexpr FilterOption kFilterOptions[] = {
    {"--prefix", 1, 1, "Prefix: puts TEXT before the name"},
    {"--suffix", 2, 1, "Suffix: puts TEXT after the name, before its extension"},
    {"--replace", 3, 2, "Replace: replaces FROM with TO"},
    {"--multi-replace", 4, 2, "MultiReplace: each character of SET1 becomes the one at its place in SET2"},
    {"--remove-track", 5, 0, "Remove track no: removes track numbers"},
    {"--case", 6, 1, "Case: lower, upper or mixed"},
    {"--add-comment", 7, 0, "MP3: Add Comment: writes the --comment text into the ID3v1 tag"},
    {"--tag-to-name", 8, 0, "MP3: Tag -> Filename: names the file after its ID3v1 tag"},
    {"--greek", 9, 0, "Greek to Latin: Greek letters to Latin ones"},
    {"--name-to-tag", 10, 0, "MP3: Filename -> Tag: writes artist and title from the name into the tag"},
    {"--add-spaces", 11, 0, "Add Spaces: spaces around glued dashes"},
    {"--remove", 12, 1, "Remove: removes TEXT from the name"},
    {"--regex", 20, 2, "Regex replace: replaces every match of PATTERN (ICU) with REPLACEMENT ($1, ${name})",
     "PATTERN REPLACEMENT"},
    {"--number", 21, 1,
     "Number: names the files by TEMPLATE in list order (# the number, @ counted in each folder, * the name), "
     "from START by STEP when START,STEP follows (1,1)",
     "TEMPLATE [START,STEP]"},
};

// The filter options and --filters in the order given on the command line. The parse
// order names an option once for each value it took (once for a flag).
std::vector<FilterArg> FiltersInOrder(const CLI::App& app, const std::map<const CLI::Option*, int>& types,
                                      const CLI::Option* filtersOpt, const CLI::Option* numberStartOpt) {
  std::vector<FilterArg> out;
  std::map<const CLI::Option*, std::size_t> taken;
  for (const CLI::Option* opt : app.parse_order()) {
    const std::vector<std::string>& values = opt->results();
    const std::size_t at = taken[opt]++;
    if (opt == filtersOpt) {
      FilterArg list;
      list.listPath = values.at(at);
      out.push_back(std::move(list));
      continue;
    }
    if (opt == numberStartOpt) {
      if (out.empty() || !jov::Is(out.back().filter.TypeNo, jov::ConvTypeNo::kNumber) ||
          !out.back().filter.Param2.empty()) {
        throw std::invalid_argument("--number-start: START,STEP follows --number TEMPLATE");
      }
      out.back().filter.Param2 = values.at(at);
      continue;
    }
    const auto it = types.find(opt);
    if (it == types.end()) continue;
    const FilterOption& f = kFilterOptions[it->second];
    // A filter with two values is complete with its second one.
    if (f.params == 2 && at % 2 == 0) continue;
    FilterArg arg;
    arg.filter.TypeNo = f.type;
    if (f.params == 1) arg.filter.Param1 = values.at(at);
    if (f.params == 2) {
      arg.filter.Param1 = values.at(at - 1);
      arg.filter.Param2 = values.at(at);
    }
    if (f.type == 6) {
      const std::string& mode = arg.filter.Param1;
      arg.filter.Param1 = mode == "lower" ? "1" : mode == "upper" ? "2" : "3";
    }
    out.push_back(std::move(arg));
  }
  return out;
}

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
  if (flag.second->count() > 0) return false;
  if (flag.first->count() > 0) return true;
  return std::nullopt;
}

// The help shows an option's value names alone: no "REQUIRED", "x 2" or "Excludes:".
class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_option_opts(const CLI::Option* opt) const override {
    if (!opt->get_option_text().empty()) return " " + opt->get_option_text();
    if (opt->get_type_size() == 0) return {};
    if (opt->get_positional()) return opt->get_expected_max() > 1 ? " ..." : "";
    // A check adds its own words to the type name ("MODE:{lower,upper,mixed}").
    std::string type = opt->get_type_name();
    type = type.substr(0, type.find(':'));
    return type.empty() ? type : " " + type;
  }
};

// A command's output that did not reach standard output (a full disk, a closed pipe)
// fails the command, as it would in any tool of the shell.
int Finished(int rc) {
  if (const int error = FinishOut(); error != 0) {
    Message(std::string("write error: ") + std::strerror(error));
    return kExitRefused;
  }
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  jov::TuneAllocator();
  CLI::App app{"Renames many files at once with the filters of Jovaro, undoes a run, finds duplicate files.",
               "jovaro-cli"};
  app.formatter(std::make_shared<HelpFormatter>());
  app.set_version_flag("--version", kVersion, "print the version and exit");
  app.require_subcommand(1);
  app.footer(
      "Exit codes: 0 done (or nothing to do), 1 refused or an error on a file, 2 a usage error.\n"
      "See jovaro-cli(1) for the output forms.");

  Common common;
  std::vector<std::string> mountSpecs;
  bool json = false, nul = false;
  auto outputOptions = [&](CLI::App& cmd) {
    cmd.add_flag("--json", json, "one JSON object a line");
    cmd.add_flag("-0,--null", nul, "NUL-separated paths, for scripts")->excludes("--json");
    cmd.add_flag("-q,--quiet", common.quiet, "no progress line and no summary");
  };
  // The folder scan: which names it takes, and where.
  auto scanOptions = [&](CLI::App& cmd, ScanOptions& scan) {
    cmd.add_flag("-r,--recursive", scan.recurse, "scan the subfolders of a folder too");
    cmd.add_option("--mask", scan.rules.mask, "the names a folder scan takes (default *: every name)")
        ->type_name("MASK");
    cmd.add_flag("--hidden", scan.rules.hidden, "a folder scan takes hidden files and folders too");
    cmd.add_option("--exclude", scan.rules.exclude, "a folder scan leaves out the names matching GLOB")
        ->type_name("GLOB")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->allow_extra_args(false);
    cmd.add_flag("--any-drive", common.anyDrive, "take files on removable and network drives too");
  };
  auto filesFrom = [&](CLI::App& cmd, std::string& path) {
    cmd.add_option("--files-from", path,
                   "the paths in FILE too, one a line (with -0 NUL-separated; '-': standard "
                   "input)")
        ->type_name("FILE");
  };
  app.add_option("--mount", mountSpecs, "take PATH as a mount of drive type TYPE (0-6, 3 a fixed disk)")
      ->type_name("PATH=TYPE")
      ->group("Testing");

  RenameArgs rename;
  std::vector<std::pair<CLI::Option*, CLI::Option*>> flags;
  std::map<const CLI::Option*, int> filterTypes;
  CLI::App* renameCmd = app.add_subcommand("rename", "rename files with filters, or with a map of new names");
  for (std::size_t i = 0; i < std::size(kFilterOptions); ++i) {
    const FilterOption& f = kFilterOptions[i];
    CLI::Option* opt = nullptr;
    if (f.params == 0) {
      opt = renameCmd->add_flag(std::string(f.name))->description(f.help);
    } else {
      opt = renameCmd->add_option(f.name, f.help)
                ->expected(f.params)
                ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
      opt->allow_extra_args(false);
      if (f.type == 6) opt->check(CLI::IsMember({"lower", "upper", "mixed"}));
      opt->type_name(f.values != nullptr ? f.values
                     : f.params == 2     ? (f.type == 3 ? "FROM TO" : "SET1 SET2")
                                         : (f.type == 6 ? "MODE" : "TEXT"));
    }
    opt->group("Filters (applied in the order given)");
    filterTypes[opt] = static_cast<int>(i);
  }
  CLI::Option* filtersOpt = renameCmd->add_option("--filters", "load a saved filter list (.jvx) at this place")
                                ->type_name("FILE")
                                ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
                                ->group("Filters (applied in the order given)");
  CLI::Option* numberStartOpt =
      renameCmd->add_option("--number-start")->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)->group("");
  CLI::Option* mapOpt =
      renameCmd->add_option("--map", rename.mapPath, "new names from FILE: OLD<TAB>NEW lines ('-': standard input)")
          ->type_name("FILE");
  renameCmd->add_flag("--apply", common.apply, "rename; without it the run is a dry run");
  renameCmd->add_flag("--all", rename.all, "print unchanged files too, as OLD = OLD");
  scanOptions(*renameCmd, rename.scan);
  filesFrom(*renameCmd, rename.filesFrom);
  renameCmd->add_flag("--no-undo", common.noUndo, "keep no undo record of the run");
  outputOptions(*renameCmd);
  AddSettings(*renameCmd, rename.settings, flags);
  renameCmd->add_option("PATH", rename.paths, "files, or folders to scan");

  RenameArgs edit;
  std::vector<std::pair<CLI::Option*, CLI::Option*>> editFlags;
  CLI::App* editCmd = app.add_subcommand("edit", "edit the names in $VISUAL or $EDITOR");
  editCmd->add_flag("--apply", common.apply, "rename without asking");
  scanOptions(*editCmd, edit.scan);
  editCmd->add_flag("--no-undo", common.noUndo, "keep no undo record of the run");
  editCmd->add_flag("-q,--quiet", common.quiet, "no progress line and no summary");
  editCmd->add_option("PATH", edit.paths, "files, or folders to scan")->required();

  std::string record;
  CLI::App* undoCmd = app.add_subcommand("undo", "undo the newest run, or the run of RECORD");
  undoCmd->add_flag("--apply", common.apply, "rename back; without it the undo is a dry run");
  undoCmd->add_flag("--no-undo", common.noUndo, "keep no undo record of the undo");
  outputOptions(*undoCmd);
  undoCmd->add_option("RECORD", record, "an undo record: a file name in the undo folder, or a path");

  CLI::App* recordsCmd = app.add_subcommand("records", "list the undo records, newest last");
  recordsCmd->add_flag("--json", json, "one JSON object a line");

  DupesArgs dupes;
  CLI::App* dupesCmd = app.add_subcommand("dupes", "print the groups of files with the same bytes");
  scanOptions(*dupesCmd, dupes.scan);
  filesFrom(*dupesCmd, dupes.filesFrom);
  dupesCmd->add_flag("--hard-links", dupes.hardLinks, "two names of one file (hard links) count as duplicates");
  dupesCmd->add_flag("--pairs", dupes.pairs, "the desktop program's \"Dupe!:\" lines instead");
  outputOptions(*dupesCmd);
  dupesCmd->add_option("PATH", dupes.paths, "files, or folders to scan");

  // A word in the place of the command that names none is a usage error of its own.
  const std::string first = argc > 1 ? argv[1] : "-";
  if (first[0] != '-' && first != "rename" && first != "edit" && first != "undo" && first != "records" &&
      first != "dupes") {
    return UsageError(std::string("unknown command: ") + argv[1]);
  }
  try {
    const std::vector<std::string> args = NumberStartsApart(argc, argv);
    std::vector<const char*> argp;
    for (const std::string& a : args) argp.push_back(a.c_str());
    app.parse(static_cast<int>(argp.size()), argp.data());
  } catch (const CLI::CallForHelp& e) {
    // The program's own --help lists every command with all of its options.
    if (app.get_subcommands().empty()) {
      std::cout << app.help("", CLI::AppFormatMode::All);
      return Finished(kExitDone);
    }
    return Finished(app.exit(e));
  } catch (const CLI::CallForAllHelp& e) {
    return Finished(app.exit(e));
  } catch (const CLI::CallForVersion& e) {
    return Finished(app.exit(e));
  } catch (const CLI::ParseError& e) {
    return UsageError(e.what());
  }

  for (const std::string& spec : mountSpecs) {
    const auto eq = spec.rfind('=');
    if (eq == std::string::npos || eq + 2 != spec.size() || spec[eq + 1] < '0' || spec[eq + 1] > '6') {
      return UsageError("--mount: expected PATH=TYPE with TYPE 0 to 6: " + spec);
    }
  }
  common.form = json ? Form::kJson : nul ? Form::kNul : Form::kPlain;
  try {
    common.mounts = jov::MountTable::FromSystem();
    for (const std::string& spec : mountSpecs) {
      const auto eq = spec.rfind('=');
      common.mounts.Set(spec.substr(0, eq), spec[eq + 1] - '0');
    }
    common.programFolder = ProgramFolder();
    // What a run killed while it wrote its record left there goes, as at the desktop
    // program's start.
    if (common.apply || editCmd->parsed() || undoCmd->parsed() || recordsCmd->parsed()) {
      jov::RemovePartialRecords(*common.fs, UndoFolder(common.programFolder));
    }
    if (renameCmd->parsed()) {
      // A value short would be taken from the next filter, or lost before an option.
      for (const auto& [opt, i] : filterTypes) {
        const FilterOption& f = kFilterOptions[i];
        if (f.params == 2 && opt->results().size() % 2 != 0) {
          return UsageError(std::string(f.name) + ": expected two values, " + opt->get_type_name());
        }
      }
      rename.filters = FiltersInOrder(*renameCmd, filterTypes, filtersOpt, numberStartOpt);
      rename.settings.caseSensitive = FlagValue(flags[0]);
      rename.settings.clearReadOnly = FlagValue(flags[1]);
      rename.settings.addTag = FlagValue(flags[2]);
      rename.settings.autoFormat = FlagValue(flags[3]);
      rename.settings.id3v2 = FlagValue(flags[4]);
      if (mapOpt->count() > 0) {
        if (!rename.filters.empty() || !rename.paths.empty() || !rename.filesFrom.empty()) {
          return UsageError("rename --map takes neither filters nor paths");
        }
      } else if (rename.filters.empty()) {
        return UsageError("rename: no filter given");
      } else if (rename.paths.empty() && rename.filesFrom.empty()) {
        return UsageError("rename: no PATH given");
      }
      return Finished(RunRename(common, rename));
    }
    if (editCmd->parsed()) return Finished(RunEdit(common, edit));
    if (undoCmd->parsed()) return Finished(RunUndo(common, record));
    if (recordsCmd->parsed()) return Finished(RunRecords(common));
    if (dupesCmd->parsed()) {
      if (dupes.paths.empty() && dupes.filesFrom.empty()) return UsageError("dupes: no PATH given");
      return Finished(RunDupes(common, dupes));
    }
  } catch (const std::exception& e) {
    Message(e.what());
    Finished(kExitRefused);
    return kExitRefused;
  }
  return kExitUsage;
}
