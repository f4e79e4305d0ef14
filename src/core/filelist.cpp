#include "core/filelist.h"

#include <algorithm>
#include <numeric>

#include "base/unicase.h"

namespace jov {

bool TFileList::ContainsIgnoringCase(const std::string& path) const { return keys_.count(FoldKey(path)) != 0; }

void TFileList::AddKey(const std::string& path) { ++keys_[FoldKey(path)]; }

void TFileList::DropKey(const std::string& path) {
  const auto it = keys_.find(FoldKey(path));
  if (it != keys_.end() && --it->second == 0) keys_.erase(it);
}

void TFileList::Append(std::string path) {
  Changed(entries_.size());
  AddKey(path);
  entries_.push_back(std::move(path));
}

bool TFileList::AppendIfAbsent(std::string path) {
  auto [it, inserted] = keys_.try_emplace(FoldKey(path), 0);
  if (!inserted) return false;
  it->second = 1;
  Changed(entries_.size());
  entries_.push_back(std::move(path));
  return true;
}

void TFileList::Set(std::size_t i, std::string path) {
  Changed(i);
  DropKey(entries_[i]);
  AddKey(path);
  entries_[i] = std::move(path);
}

void TFileList::Delete(std::size_t i) {
  Changed(i);
  DropKey(entries_[i]);
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
}

void TFileList::Clear() {
  Changed(0);
  entries_.clear();
  keys_.clear();
}

void TFileList::Replace(std::vector<std::string> entries) {
  Changed(0);
  entries_ = std::move(entries);
  keys_.clear();
  keys_.reserve(entries_.size());
  for (const auto& e : entries_) AddKey(e);
}

void TFileList::Sort() {
  const CaseInsensitiveCollator collator;
  std::vector<std::string> sortKeys;
  sortKeys.reserve(entries_.size());
  for (const auto& e : entries_) sortKeys.push_back(collator.SortKey(e));
  std::vector<std::size_t> order(entries_.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return sortKeys[a] < sortKeys[b]; });
  std::vector<std::string> sorted;
  sorted.reserve(entries_.size());
  for (std::size_t i : order) sorted.push_back(std::move(entries_[i]));
  entries_ = std::move(sorted);
  Changed(0);
}

}  // namespace jov
