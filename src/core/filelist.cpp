/*
 * Keeps paths in order beside an open-addressing hash table that finds an entry by its folded
 * text. entries_, hashes_ and slots_ must agree: a slot holds an entry's index and lies on the
 * probe run that starts where its hash points. A lookup folds the path, probes that run and asks
 * the folder rule when only letter case differs. An entry that changes must leave its slot while
 * hashes_ still holds its old hash.
 */
#include "core/filelist.h"

#include <functional>
#include <numeric>

#include "base/unicase.h"
#include "platform/executor.h"

namespace jov {

std::uint64_t TFileList::Fold(std::string_view text, std::string& key) {
  // ASCII names fold without the case tables and without a new string.
  key.assign(text);
  for (char& c : key) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      // FoldKey starts again from the whole text, and the loop must end here because the
      // assignment invalidates its iterators.
      key = FoldKey(text);
      break;
    }
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return std::hash<std::string_view>{}(key);
}

bool TFileList::SameFile(const std::string& entry, std::string_view path) const {
  // Equal ignoring case already: the bytes, or the folder's rule, decide.
  if (entry == path) return true;
  if (!foldsCase_) return true;
  // The slash stays in the folder: "a/B.mp3" asks about "a/". Without a slash, npos + 1 wraps to 0
  // and the folder is empty.
  return foldsCase_(std::string_view(entry).substr(0, entry.rfind('/') + 1));
}

// The loop ends because a free slot is always left; slots_ must not be empty, so callers check or
// Grow first.
std::size_t TFileList::Probe(std::string_view key, std::string_view path, std::uint64_t hash, bool& found) const {
  const std::size_t mask = slots_.size() - 1;
  const std::uint64_t high = SlotValue(0, hash);
  for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
    const std::uint64_t slot = slots_[s];
    if (slot == kEmpty) {
      found = false;
      return s;
    }
    const std::size_t i = IndexIn(slot);
    if (SlotValue(0, slot) == high && hashes_[i] == hash) {
      // Folded into other_, because the callers' key is a view of scratch_.
      Fold(entries_[i], other_);
      if (other_ == key && SameFile(entries_[i], path)) {
        found = true;
        return s;
      }
    }
  }
}

// Matches the index and not the text, so it finds an entry already overwritten, or one of two
// duplicates.
std::size_t TFileList::SlotOf(std::size_t index) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t s = hashes_[index] & mask;
  while (slots_[s] == kEmpty || IndexIn(slots_[s]) != index) s = (s + 1) & mask;
  return s;
}

void TFileList::Insert(std::size_t index) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t s = hashes_[index] & mask;
  while (slots_[s] != kEmpty) s = (s + 1) & mask;
  slots_[s] = SlotValue(index, hashes_[index]);
}

void TFileList::Erase(std::size_t slot) {
  // Backward shift: later members of the probe run move up so no lookup stops early.
  const std::size_t mask = slots_.size() - 1;
  std::size_t hole = slot;
  for (std::size_t s = (hole + 1) & mask; slots_[s] != kEmpty; s = (s + 1) & mask) {
    // With hole 5 and s 7, a home of 5 gives 2 >= 2 and the slot moves; a home of 6 gives 1 >= 2
    // and it stays, since its probe starts after the hole. The mask keeps this right across the
    // table's end.
    const std::size_t home = hashes_[IndexIn(slots_[s])] & mask;
    // Moves when its home is not in the cyclic range (hole, s].
    if (((s - home) & mask) >= ((s - hole) & mask)) {
      slots_[hole] = slots_[s];
      hole = s;
    }
  }
  slots_[hole] = kEmpty;
}

void TFileList::Rehash(std::size_t slots) {
  // The size stays a power of two for the masks: 20 entries need 42, so 64 slots.
  std::size_t n = 16;
  while (n < slots || n < 2 * entries_.size() + 2) n *= 2;
  slots_.assign(n, kEmpty);
  for (std::size_t i = 0; i < entries_.size(); ++i) Insert(i);
}

void TFileList::Grow() {
  // At most half full, so probe runs stay short.
  if (2 * (entries_.size() + 1) > slots_.size()) Rehash(2 * slots_.size());
}

bool TFileList::Contains(const std::string& path) const {
  if (entries_.empty()) return false;
  bool found = false;
  const std::uint64_t hash = Fold(path, scratch_);
  Probe(scratch_, path, hash, found);
  return found;
}

void TFileList::Append(std::string path) {
  Grow();
  Changed(entries_.size());
  hashes_.push_back(Fold(path, scratch_));
  entries_.push_back(std::move(path));
  Insert(entries_.size() - 1);
}

bool TFileList::AppendIfAbsent(std::string path) {
  // Must come before Probe: growing later would move the slots, and the one Probe returns is
  // written below.
  Grow();
  const std::uint64_t hash = Fold(path, scratch_);
  bool found = false;
  const std::size_t slot = Probe(scratch_, path, hash, found);
  if (found) return false;
  Changed(entries_.size());
  hashes_.push_back(hash);
  entries_.push_back(std::move(path));
  slots_[slot] = SlotValue(entries_.size() - 1, hash);
  return true;
}

void TFileList::Set(std::size_t i, std::string path) {
  Changed(i);
  entries_[i] = std::move(path);
  Rekey(i);
}

void TFileList::Rekey(std::size_t i) {
  // The slot is found by the entry's old hash, whatever the entry holds now.
  Erase(SlotOf(i));
  hashes_[i] = Fold(entries_[i], scratch_);
  Insert(i);
}

void TFileList::SetEach(const std::function<bool(std::size_t i, std::string& path)>& pathOf) {
  // The entries are set first: the table keeps their old hashes until they are keyed
  // again.
  std::vector<std::uint32_t> changed;
  std::string path;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    path.clear();
    if (!pathOf(i, path)) continue;
    entries_[i].swap(path);
    changed.push_back(static_cast<std::uint32_t>(i));
  }
  if (changed.empty()) return;
  Changed(changed.front());
  // A few are cheaper moved in the table one by one than the table made again.
  if (changed.size() * 4 < entries_.size()) {
    // Of 1000 entries, 249 changed are moved one by one, while 250 lead to the rebuild.
    for (const std::uint32_t i : changed) Rekey(i);
    return;
  }
  // Each share folds into its own key, since scratch_ is common to all, and writes only its own
  // elements of hashes_.
  ShareOut(changed.size(), SharesFor(changed.size(), true), [&](unsigned, std::size_t begin, std::size_t end) {
    std::string key;
    for (std::size_t k = begin; k < end; ++k) hashes_[changed[k]] = Fold(entries_[changed[k]], key);
  });
  Rehash(slots_.size());
}

void TFileList::Delete(std::size_t i) {
  Changed(i);
  Erase(SlotOf(i));
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
  hashes_.erase(hashes_.begin() + static_cast<std::ptrdiff_t>(i));
  // Later entries move down by one. Only an index above i is lowered, so it is at least 1 and the
  // decrement cannot borrow from the hash half.
  for (std::uint64_t& s : slots_) {
    if (s != kEmpty && IndexIn(s) > i) --s;
  }
}

void TFileList::Clear() {
  Changed(0);
  entries_.clear();
  hashes_.clear();
  slots_.clear();
}

void TFileList::Replace(std::vector<std::string> entries) {
  Changed(0);
  entries_ = std::move(entries);
  hashes_.resize(entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i) hashes_[i] = Fold(entries_[i], scratch_);
  // Sized from the new entries alone, so a large table can shrink here.
  Rehash(0);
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
  std::vector<std::uint64_t> hashes;
  sorted.reserve(entries_.size());
  hashes.reserve(entries_.size());
  for (std::size_t i : order) {
    // Text and hash move together, so the rebuild needs no folding, only new indexes.
    sorted.push_back(std::move(entries_[i]));
    hashes.push_back(hashes_[i]);
  }
  entries_ = std::move(sorted);
  hashes_ = std::move(hashes);
  Rehash(slots_.size());
  Changed(0);
}

}  // namespace jov
