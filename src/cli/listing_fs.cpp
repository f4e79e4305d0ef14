#include "cli/listing_fs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <cerrno>

#include "base/utf8.h"

namespace jov::cli {

namespace {

bool IsAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::optional<std::string> LooseKey(std::string_view name) {
  if (IsAscii(name)) return std::string(name);
  if (!IsValidUtf8(name)) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* fold = icu::Normalizer2::getNFKCCasefoldInstance(status);
  if (U_FAILURE(status)) return std::nullopt;
  const icu::UnicodeString folded = fold->normalize(
      icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size()))), status);
  if (U_FAILURE(status)) return std::nullopt;
  std::string key;
  folded.toUTF8String(key);
  return key;
}

std::size_t LooseHash::operator()(std::string_view key) const {
  std::size_t h = 14695981039346656037ull;
  for (const char c : key) h = (h ^ static_cast<unsigned char>(AsciiLower(c))) * 1099511628211ull;
  return h;
}

bool LooseEqual::operator()(std::string_view a, std::string_view b) const {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

void FolderListings::Listing::Add(std::string_view name, ino_t ino, mode_t type) {
  const std::string& text = texts.emplace_back(name);
  int* alike = nullptr;
  if (IsAscii(text)) {
    alike = &loose[text];
  } else if (std::optional<std::string> key = LooseKey(text)) {
    alike = &loose[texts.emplace_back(std::move(*key))];
  } else {
    ++unsure;
  }
  if (alike != nullptr) ++*alike;
  // The counts live in the nodes of the map, which never move.
  names.emplace(text, Entry{ino, type, alike});
}

const FolderListings::Listing* FolderListings::Find(const std::string& folder) const {
  const auto it = listings_.find(folder);
  return it == listings_.end() ? nullptr : &it->second;
}

int ListingFs::OpenAt(int dir, const std::string& path, int flags, mode_t mode) {
  const int fd = below_.OpenAt(dir, path, flags, mode);
  if (fd < 0 || dir != AT_FDCWD || (flags & O_DIRECTORY) == 0) return fd;
  const FolderListings::Listing* listing = listings_.Find(path);
  struct stat st {};
  if (listing != nullptr && below_.Fstat(fd, st) == 0) open_[fd] = {listing, st.st_dev};
  return fd;
}

int ListingFs::Close(int fd) {
  open_.erase(fd);
  return below_.Close(fd);
}

int ListingFs::StatAt(int dir, const std::string& path, struct stat& st, int flags) {
  const auto it = open_.find(dir);
  if (it == open_.end() || flags != AT_SYMLINK_NOFOLLOW || path.find('/') != std::string::npos) {
    return below_.StatAt(dir, path, st, flags);
  }
  const FolderListings::Listing& listing = *it->second.listing;
  if (listing.unsure > 0) return below_.StatAt(dir, path, st, flags);
  const auto entry = listing.names.find(path);
  if (entry != listing.names.end()) {
    // A name with others like it may be one file or two: the disk says which.
    if (entry->second.alike == nullptr || *entry->second.alike != 1 || entry->second.type == 0) {
      return below_.StatAt(dir, path, st, flags);
    }
    st = {};
    st.st_dev = it->second.dev;
    st.st_ino = entry->second.ino;
    st.st_mode = entry->second.type;
    return 0;
  }
  std::optional<std::string> key;
  if (!IsAscii(path)) {
    key = LooseKey(path);
    if (!key) return below_.StatAt(dir, path, st, flags);
  }
  // No entry like it: the name is free, in any letter case.
  if (!listing.loose.contains(key ? std::string_view(*key) : std::string_view(path))) return -ENOENT;
  return below_.StatAt(dir, path, st, flags);
}

}  // namespace jov::cli
