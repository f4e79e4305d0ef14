// The configuration file jov.cfg: the Setup switches, the Add folder dialog's subfolder
// switch, the window's alpha value and two default tag texts in exactly 96 bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/codepage.h"

namespace jov {

class FileSystem;

constexpr std::size_t kConfigSize = 96;
constexpr std::size_t kConfigTextSize = 30;

// Every stored setting, with the state the program starts in.
struct ConfigRec {
  bool cfgDebug = true;                          // byte 0
  bool cfgRemoveRO = false;                      // byte 1
  bool cfgCaseSens = false;                      // byte 2
  bool cfgUndo = false;                          // byte 3
  bool cfgAddtag = false;                        // byte 4
  bool cfgAutoSort = false;                      // byte 5
  bool cfgAutoFormat = false;                    // byte 6
  bool cfgTagv2 = false;                         // byte 7
  bool cfgUpdateFList = false;                   // byte 8
  bool cfgAddDupePrefix = false;                 // byte 9
  bool cfgAutoSaveConfig = false;                // byte 10
  bool cfgFolderRecurse = true;                  // byte 11
  std::uint8_t alphaValue = 255;                 // byte 12: the window's alpha, 255 opaque
  std::string unknownArtist = "Unknown Artist";  // bytes 13..42, legacy code page
  std::string unknownTitle = "Unknown Title";    // bytes 43..72, legacy code page

  bool operator==(const ConfigRec&) const = default;
};

using ConfigBytes = std::array<std::uint8_t, kConfigSize>;

// The alpha value stored for a position of the alpha arrows (25 to 100): position x 2.55
// rounded to nearest, halves to even.
std::uint8_t AlphaValueForPosition(int position);

// Switches as 1 or 0; each text cut to its first 30 characters, converted to the legacy
// code page ("?" for what it cannot hold) and padded with zero bytes.
ConfigBytes EncodeConfig(const ConfigRec& config, const LegacyCodec& codec);
// Any byte other than 0 reads as checked; a text ends at its first zero byte or after
// 30 bytes. Nothing when the data is not exactly 96 bytes.
std::optional<ConfigRec> DecodeConfig(std::string_view bytes, const LegacyCodec& codec);

enum class ConfigLoadStatus {
  kLoaded,
  kSizeMismatch,  // "[#] Configuration data file size mismatch! Re-save your configuration!"
  kNothingRead,   // "Error loading configuration!"
};

struct ConfigLoadResult {
  ConfigLoadStatus Status = ConfigLoadStatus::kNothingRead;
  ConfigRec Config;  // meaningful only when loaded
};

// Opens the file for reading; raises EInOutError ("File not found", ...).
ConfigLoadResult LoadConfigFile(FileSystem& fs, const std::string& path, const LegacyCodec& codec);

// Writes the 96 bytes to a hidden file beside path, syncs it and puts it in place of
// the old file, so a failed save leaves the old configuration whole. Raises EInOutError.
void SaveConfigFile(FileSystem& fs, const std::string& path, const ConfigRec& config, const LegacyCodec& codec);

}  // namespace jov
