/*
 * Gathers the settings the conversion routines run with on the command line. The constructor
 * starts from default settings, replaces them with those of the configuration file if it loads,
 * and lets each option that was given override the result. RoutineEnv then packs these values,
 * together with the current queue, into a ConvEnv.
 */
#include "cli/cli_env.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "base/utf8.h"
#include "config/config_file.h"
#include "platform/ioerror.h"
#include "platform/startup_dir.h"

namespace jov::cli {

namespace {

// The desktop program's Setup page starts with this comment.
constexpr const char* kDefaultComment = "www.jovaro.org";
// The edits of the Setup page hold at most this many characters.
constexpr std::size_t kEditLimit = 30;

std::string EditText(const std::string& text) {
  // The limit counts code points, not bytes, so cutting never splits a multi-byte character; an
  // escaped byte counts as one.
  std::u32string chars = DecodeUtf8(text);
  if (chars.size() > kEditLimit) chars.resize(kEditLimit);
  return EncodeUtf8(chars);
}

}  // namespace

std::string ProgramFolder() {
  std::error_code ec;
  // With the error_code overload a failed read of the link does not throw; "./" is passed on
  // instead.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ChooseStartupDir(ec ? std::string("./") : exe.parent_path().string());
}

// No separator is added, so programFolder must already end in a slash; the path of jov.cfg below
// relies on the same.
std::string UndoFolder(const std::string& programFolder) { return programFolder + "JOV-Undo"; }

CliEnv::CliEnv(FileSystem& fs, const std::string& programFolder, const SettingOptions& options) : fs_(fs) {
  ConfigRec config;
  const std::string cfgPath = programFolder + "jov.cfg";
  if (fs.FileExists(cfgPath)) {
    // A bad or unreadable file is not fatal: config keeps its defaults and the reason stays in
    // configNote_.
    try {
      const ConfigLoadResult loaded = LoadConfigFile(fs, cfgPath, legacy_);
      if (loaded.Status == ConfigLoadStatus::kLoaded) {
        config = loaded.Config;
      } else {
        configNote_ = cfgPath + ": not a configuration file of 96 bytes; using the defaults";
      }
    } catch (const std::exception& e) {
      configNote_ = cfgPath + ": " + e.what() + "; using the defaults";
    }
  }
  // value_or tells "not given" from "given as false", so an explicit false still overrides a true
  // in the file.
  caseSensitive_ = options.caseSensitive.value_or(config.cfgCaseSens);
  clearReadOnly_ = options.clearReadOnly.value_or(config.cfgRemoveRO);
  addTag_ = options.addTag.value_or(config.cfgAddtag);
  autoFormat_ = options.autoFormat.value_or(config.cfgAutoFormat);
  id3v2_ = options.id3v2.value_or(config.cfgTagv2);
  unknownArtist_ = EditText(options.unknownArtist.value_or(config.unknownArtist));
  unknownTitle_ = EditText(options.unknownTitle.value_or(config.unknownTitle));
  // Unlike the two texts above, the comment is never taken from the configuration file.
  comment_ = EditText(options.comment.value_or(kDefaultComment));
}

ConvEnv CliEnv::RoutineEnv() {
  ConvSettings s;
  s.caseSensitiveReplace = caseSensitive_;
  s.renameChecked = renaming_;
  s.addTagIfMissing = addTag_;
  s.autoFormat = autoFormat_;
  s.unknownArtist = unknownArtist_;
  s.unknownTitle = unknownTitle_;
  s.defaultComment = comment_;
  s.preferId3v2 = id3v2_;
  // The span refers to the queue's slots without copying them, so they must stay in place while it
  // is used. With no queue it is empty.
  return ConvEnv(queue_ != nullptr ? std::span<const ConvRec>(queue_->slots) : std::span<const ConvRec>(), std::move(s),
                 *this);
}

}  // namespace jov::cli
