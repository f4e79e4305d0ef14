/*
 * Answers name lookups in a folder from entries read earlier, and asks the file system below
 * wherever the entries leave doubt. A listing is filled with Add, sorted by Seal and then searched
 * by exact name or by loose key. OpenAt ties a directory descriptor to its listing, StatAt uses
 * that tie, and Close drops it. Renames made through ListingFs do not change the listings, so an
 * answer shows the folder as it was listed.
 */
#include "cli/listing_fs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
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
  // ASCII keeps its capitals here while folded text is lower case; LooseCompare evens that out, so
  // the ligature in "ﬁ.txt" still matches "FI.TXT".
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

namespace {

// Order and equality of keys ignoring ASCII letter case.
int LooseCompare(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Bytes are compared unsigned, so that non-ASCII ones sort after ASCII whatever the sign of
    // char. Both the sort in Seal and the search in AnyLike depend on this one order.
    const auto x = static_cast<unsigned char>(AsciiLower(a[i])), y = static_cast<unsigned char>(AsciiLower(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

}  // namespace

void FolderListings::Listing::Add(std::string_view name, ino_t ino, mode_t type) {
  // Items hold offsets into pool_, not pointers, because appending may move the pool's memory.
  Item item{static_cast<std::uint32_t>(pool_.size()), static_cast<std::uint32_t>(name.size()), 0, 0, ino, type, 0};
  pool_.append(name);
  if (IsAscii(name)) {
    // An ASCII name is its own key, so both share one stretch of the pool.
    item.key = item.name;
    item.keyLen = item.nameLen;
  } else if (const std::optional<std::string> key = LooseKey(name)) {
    item.key = static_cast<std::uint32_t>(pool_.size());
    item.keyLen = static_cast<std::uint32_t>(key->size());
    pool_.append(*key);
  } else {
    // The length -1 marks an item without a key; Seal keeps it out of byKey_, and one such item
    // makes StatAt ask the disk for the whole folder.
    item.keyLen = static_cast<std::uint32_t>(-1);
    ++unsure_;
  }
  items_.push_back(item);
  sealed_ = false;
}

void FolderListings::Listing::Seal() {
  // The names are sorted first because byKey_ holds indexes into items_, which a later sort would
  // make wrong.
  std::sort(items_.begin(), items_.end(), [this](const Item& a, const Item& b) { return NameOf(a) < NameOf(b); });
  byKey_.clear();
  for (std::uint32_t i = 0; i < items_.size(); ++i) {
    if (items_[i].keyLen != static_cast<std::uint32_t>(-1)) byKey_.push_back(i);
  }
  std::sort(byKey_.begin(), byKey_.end(),
            [this](std::uint32_t a, std::uint32_t b) { return LooseCompare(KeyOf(items_[a]), KeyOf(items_[b])) < 0; });
  // Each run of equal keys: its length is each member's count of alike entries.
  for (std::size_t at = 0; at < byKey_.size();) {
    std::size_t end = at + 1;
    while (end < byKey_.size() && LooseCompare(KeyOf(items_[byKey_[at]]), KeyOf(items_[byKey_[end]])) == 0) ++end;
    // With a.mp3, A.mp3 and b.mp3 the counts become 2, 2 and 1.
    for (std::size_t k = at; k < end; ++k) items_[byKey_[k]].alike = static_cast<int>(end - at);
    at = end;
  }
  sealed_ = true;
}

std::optional<FolderListings::Listing::Found> FolderListings::Listing::Name(std::string_view name) const {
  // Compares exact bytes and needs the order Seal made; another letter case is not found here.
  const auto it = std::lower_bound(items_.begin(), items_.end(), name,
                                   [this](const Item& a, std::string_view n) { return NameOf(a) < n; });
  if (it == items_.end() || NameOf(*it) != name) return std::nullopt;
  return Found{it->ino, it->type, it->alike};
}

bool FolderListings::Listing::AnyLike(std::string_view key) const {
  const auto it = std::lower_bound(byKey_.begin(), byKey_.end(), key, [this](std::uint32_t a, std::string_view k) {
    return LooseCompare(KeyOf(items_[a]), k) < 0;
  });
  return it != byKey_.end() && LooseCompare(KeyOf(items_[*it]), key) == 0;
}

// The pointer stays good while other folders are added, but not after Forget of this one, so a
// folder must not be forgotten while ListingFs has it open.
const FolderListings::Listing* FolderListings::Find(const std::string& folder) const {
  const auto it = listings_.find(folder);
  return it == listings_.end() ? nullptr : &it->second;
}

int ListingFs::OpenAt(int dir, const std::string& path, int flags, mode_t mode) {
  const int fd = below_.OpenAt(dir, path, flags, mode);
  // Only a folder opened by its full path can be matched, and the path must be spelled as the
  // listing's key, with the trailing "/". In other cases the descriptor works without a listing.
  if (fd < 0 || dir != AT_FDCWD || (flags & O_DIRECTORY) == 0) return fd;
  const FolderListings::Listing* listing = listings_.Find(path);
  struct stat st {};
  // The entries carry inode numbers but no device, so it is taken from the open folder.
  if (listing != nullptr && below_.Fstat(fd, st) == 0) open_[fd] = {listing, st.st_dev};
  return fd;
}

int ListingFs::Close(int fd) {
  // The tie goes before the descriptor does, since the system may give the same number to the next
  // file opened.
  open_.erase(fd);
  return below_.Close(fd);
}

int ListingFs::StatAt(int dir, const std::string& path, struct stat& st, int flags) {
  const auto it = open_.find(dir);
  // A listing describes a link itself, not its target, and only names directly in the folder; a
  // call that follows links or a path with "/" goes below.
  if (it == open_.end() || flags != AT_SYMLINK_NOFOLLOW || path.find('/') != std::string::npos) {
    return below_.StatAt(dir, path, st, flags);
  }
  const FolderListings::Listing& listing = *it->second.listing;
  if (!listing.Sealed() || listing.Unsure() > 0) return below_.StatAt(dir, path, st, flags);
  if (const std::optional<FolderListings::Listing::Found> found = listing.Name(path)) {
    // A name with others like it may be one file or two: the disk says which.
    if (found->alike != 1 || found->type == 0) return below_.StatAt(dir, path, st, flags);
    // Only device, inode and file type are filled in. Size, times and permission bits stay zero,
    // so a caller must not read them from this answer.
    st = {};
    st.st_dev = it->second.dev;
    st.st_ino = found->ino;
    st.st_mode = found->type;
    return 0;
  }
  std::optional<std::string> key;
  if (!IsAscii(path)) {
    key = LooseKey(path);
    if (!key) return below_.StatAt(dir, path, st, flags);
  }
  // No entry like it: the name is free, in any letter case.
  if (!listing.AnyLike(key ? std::string_view(*key) : std::string_view(path))) return -ENOENT;
  // An entry differs from the name only in case or form: whether both mean one file depends on the
  // file system, so the disk is asked.
  return below_.StatAt(dir, path, st, flags);
}

}  // namespace jov::cli
