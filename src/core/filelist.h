// The file list: full paths in the order they were added. Two paths are one entry when
// their bytes are equal, or when they are equal ignoring letter case and their folder
// is blind to it (the case rule says which folders are; without one, every folder).
// The duplicate test is a hash lookup, so adding N paths costs O(N).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace jov {

class TFileList {
 public:
  std::size_t Count() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  const std::string& operator[](std::size_t i) const { return entries_[i]; }
  const std::vector<std::string>& Entries() const { return entries_; }

  // Whether a folder (its path with a trailing "/") finds a name under another spelling
  // of its letter case; asked only of paths that differ in letter case alone.
  using CaseRule = std::function<bool(std::string_view folder)>;
  void SetCaseRule(CaseRule foldsCase) { foldsCase_ = std::move(foldsCase); }

  // True when an entry that is the same file as path is in the list.
  bool Contains(const std::string& path) const;
  void Append(std::string path);
  // Appends path unless an entry that is the same file is there; true when it was
  // appended. Folds the path once.
  bool AppendIfAbsent(std::string path);
  void Set(std::size_t i, std::string path);
  // Sets entry i to the path that pathOf(i, path) puts in path, for each i where it
  // gives true, in order. When most entries change the table is made again once, the
  // keys folded on threads for a long list, instead of an entry at a time.
  void SetEach(const std::function<bool(std::size_t i, std::string& path)>& pathOf);
  void Delete(std::size_t i);
  void Clear();
  // Ascending in the locale's collation, ignoring letter case; stable for equal keys.
  void Sort();
  // Removes the entries for which drop(path) is true; the others keep their order.
  template <typename Pred>
  void RemoveIf(Pred drop) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (drop(entries_[i])) continue;
      if (kept != i) {
        entries_[kept] = std::move(entries_[i]);
        hashes_[kept] = hashes_[i];
      }
      ++kept;
    }
    if (kept == entries_.size()) return;
    entries_.resize(kept);
    hashes_.resize(kept);
    Changed(0);
    Rehash(slots_.size());
  }
  void Replace(std::vector<std::string> entries);

  // The first entry changed since the grid last showed the list (MarkShown), so a
  // refill after appends writes only the new rows.
  std::size_t FirstChanged() const { return firstChanged_; }
  void MarkShown() { firstChanged_ = entries_.size(); }

  // Grouping of changes; the list itself needs no notice, but callers mark the
  // update phases as the program does.
  void BeginUpdate() {}
  void EndUpdate() {}

 private:
  static constexpr std::uint64_t kEmpty = ~std::uint64_t{0};
  // A slot holds an entry's index and the high half of its hash, so most probes
  // that meet another entry need not look at it.
  static std::uint64_t SlotValue(std::size_t index, std::uint64_t hash) { return (hash & ~0xFFFFFFFFull) | index; }
  static std::size_t IndexIn(std::uint64_t slot) { return static_cast<std::size_t>(slot & 0xFFFFFFFFu); }
  void Changed(std::size_t from) { firstChanged_ = std::min(firstChanged_, from); }
  // The folded key of text in key; its hash.
  static std::uint64_t Fold(std::string_view text, std::string& key);
  // The slot of an entry whose folded key is key and that is the same file as path, or
  // of the empty slot that ends the probe when there is none; *found tells which.
  std::size_t Probe(std::string_view key, std::string_view path, std::uint64_t hash, bool& found) const;
  // entry and path are equal ignoring letter case: are they one file?
  bool SameFile(const std::string& entry, std::string_view path) const;
  std::size_t SlotOf(std::size_t index) const;
  void Insert(std::size_t index);
  // Entry i changed: its slot moves from the one its old hash gave to its new hash's.
  void Rekey(std::size_t i);
  void Erase(std::size_t slot);
  void Rehash(std::size_t slots);
  void Grow();

  std::vector<std::string> entries_;
  // The hash of each entry's folded key, so the table is rebuilt without folding.
  std::vector<std::uint64_t> hashes_;
  // Open addressing with linear probing, kEmpty where free. An entry is found by its
  // hash and confirmed by folding it, so no key string is kept; the list may hold a
  // path twice, each in a slot of its own.
  std::vector<std::uint64_t> slots_;
  mutable std::string scratch_, other_;
  CaseRule foldsCase_;
  std::size_t firstChanged_ = 0;
};

}  // namespace jov
