/*
 * Turns a ConfigRec into a fixed 96-byte image and back, and moves that image to and from disk.
 * The switch table and the offsets below define the layout for both directions, so a change to
 * either alters what existing files mean. Loading checks the size before it decodes anything;
 * saving encodes first and then replaces the file as a whole. The two texts are UTF-8 in memory
 * and pass through the codec on the way in and out.
 */
#include "config/config_file.h"

#include <unistd.h>

#include <cerrno>

#include "base/utf8.h"
#include "platform/filesystem.h"
#include "platform/ioerror.h"

namespace jov {
namespace {

// Each text field takes 30 bytes: 13 + 30 = 43 and 43 + 30 = 73. Bytes 73 to 95 are written as
// zero and ignored when read.
constexpr std::size_t kAlphaOffset = 12;
constexpr std::size_t kArtistOffset = 13;
constexpr std::size_t kTitleOffset = 43;

// The switches in the order of their bytes, 0 to 11.
constexpr bool ConfigRec::*kSwitches[] = {
    &ConfigRec::cfgDebug,         &ConfigRec::cfgRemoveRO,       &ConfigRec::cfgCaseSens,
    &ConfigRec::cfgUndo,          &ConfigRec::cfgAddtag,         &ConfigRec::cfgAutoSort,
    &ConfigRec::cfgAutoFormat,    &ConfigRec::cfgTagv2,          &ConfigRec::cfgUpdateFList,
    &ConfigRec::cfgAddDupePrefix, &ConfigRec::cfgAutoSaveConfig, &ConfigRec::cfgFolderRecurse,
};

// Cuts twice: first by characters, so that no UTF-8 sequence is split, then by converted bytes, so
// that the field can never run into the next one. No end mark is written: the caller must pass
// zeroed bytes, and a text of 30 bytes fills its field without a zero.
void PutText(ConfigBytes& out, std::size_t at, const std::string& text, const LegacyCodec& codec) {
  const std::u32string chars = DecodeUtf8(text);
  const std::string bytes =
      codec.ToLegacy(EncodeUtf8(std::u32string_view(chars).substr(0, kConfigTextSize))).substr(0, kConfigTextSize);
  for (std::size_t i = 0; i < bytes.size(); ++i) out[at + i] = static_cast<std::uint8_t>(bytes[i]);
}

std::string GetText(std::string_view bytes, std::size_t at, const LegacyCodec& codec) {
  std::string_view field = bytes.substr(at, kConfigTextSize);
  // Without a zero byte find gives npos, and the whole 30-byte field is kept.
  field = field.substr(0, field.find('\0'));
  return codec.FromLegacy(field);
}

}  // namespace

std::uint8_t AlphaValueForPosition(int position) {
  // position x 51 / 20 exactly, then to the nearest integer with halves to even.
  const int product = position * 51;
  // Whole numbers keep the ties exact. Position 50 gives 2550, so 127 rest 10: a tie on an odd
  // value, rounded up to 128. Position 30 gives 1530, so 76 rest 10: already even, it stays 76.
  int value = product / 20;
  const int rest = product % 20;
  if (rest > 10 || (rest == 10 && value % 2 != 0)) ++value;
  if (value < 0) return 0;
  if (value > 255) return 255;
  return static_cast<std::uint8_t>(value);
}

ConfigBytes EncodeConfig(const ConfigRec& config, const LegacyCodec& codec) {
  ConfigBytes out{};
  for (std::size_t i = 0; i < std::size(kSwitches); ++i) out[i] = config.*kSwitches[i] ? 1 : 0;
  out[kAlphaOffset] = config.alphaValue;
  PutText(out, kArtistOffset, config.unknownArtist, codec);
  PutText(out, kTitleOffset, config.unknownTitle, codec);
  return out;
}

std::optional<ConfigRec> DecodeConfig(std::string_view bytes, const LegacyCodec& codec) {
  // Every fixed index and offset below relies on this check.
  if (bytes.size() != kConfigSize) return std::nullopt;
  ConfigRec config;
  for (std::size_t i = 0; i < std::size(kSwitches); ++i) config.*kSwitches[i] = bytes[i] != 0;
  config.alphaValue = static_cast<std::uint8_t>(bytes[kAlphaOffset]);
  config.unknownArtist = GetText(bytes, kArtistOffset, codec);
  config.unknownTitle = GetText(bytes, kTitleOffset, codec);
  return config;
}

ConfigLoadResult LoadConfigFile(FileSystem& fs, const std::string& path, const LegacyCodec& codec) {
  FileHandle file(fs, path, OpenMode::kRead);
  ConfigLoadResult result;
  if (file.Size() != static_cast<std::int64_t>(kConfigSize)) {
    result.Status = ConfigLoadStatus::kSizeMismatch;
    return result;
  }
  // The file may shrink between the size check and the read: the bytes not read stay zero.
  std::string bytes(kConfigSize, '\0');
  file.Seek(0);
  // A read of no bytes returns the status the result began with, kNothingRead.
  if (file.ReadSome(bytes.data(), bytes.size()) == 0) return result;
  file.Close();
  // The optional always holds a value here, since bytes was made exactly kConfigSize long.
  result.Config = *DecodeConfig(bytes, codec);
  result.Status = ConfigLoadStatus::kLoaded;
  return result;
}

void SaveConfigFile(FileSystem& fs, const std::string& path, const ConfigRec& config, const LegacyCodec& codec) {
  const ConfigBytes bytes = EncodeConfig(config, codec);
  // The view points into the local array, which lives until the call returns.
  WriteFileReplacing(fs, path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace jov
