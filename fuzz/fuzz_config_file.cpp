// Fuzzes the configuration decoder; a decoded configuration must encode to bytes that
// decode to the same settings.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/config_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const jov::LegacyCodec codec("windows-1252");
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto config = jov::DecodeConfig(bytes, codec);
  if (config.has_value() != (size == jov::kConfigSize)) std::abort();
  if (!config) return 0;
  const jov::ConfigBytes encoded = jov::EncodeConfig(*config, codec);
  const auto again = jov::DecodeConfig(std::string(encoded.begin(), encoded.end()), codec);
  if (!again || !(*again == *config)) std::abort();
  return 0;
}
