// The file list: full paths in the order they were added, compared ignoring letter
// case. The duplicate test is a hash lookup, so adding N paths costs O(N).
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace jov {

class TFileList {
 public:
  std::size_t Count() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  const std::string& operator[](std::size_t i) const { return entries_[i]; }
  const std::vector<std::string>& Entries() const { return entries_; }

  // True when an entry equal to path ignoring letter case is in the list.
  bool ContainsIgnoringCase(const std::string& path) const;
  void Append(std::string path);
  // Appends path unless an entry equal to it ignoring letter case is there; true
  // when it was appended. Folds the path once.
  bool AppendIfAbsent(std::string path);
  void Set(std::size_t i, std::string path);
  void Delete(std::size_t i);
  void Clear();
  // Ascending in the locale's collation, ignoring letter case; stable for equal keys.
  void Sort();
  // Removes the entries for which drop(path) is true; the others keep their order.
  template <typename Pred>
  void RemoveIf(Pred drop) {
    std::vector<std::string> kept;
    kept.reserve(entries_.size());
    for (auto& e : entries_) {
      if (!drop(e)) kept.push_back(std::move(e));
    }
    Replace(std::move(kept));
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
  void Changed(std::size_t from) { firstChanged_ = std::min(firstChanged_, from); }
  void AddKey(const std::string& path);
  void DropKey(const std::string& path);

  std::vector<std::string> entries_;
  // Folded key -> number of entries with that key (the list may hold a path twice).
  std::unordered_map<std::string, std::size_t> keys_;
  std::size_t firstChanged_ = 0;
};

}  // namespace jov
