// Lets the long lists of a command go with the process instead of one string at a time.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace jov::cli {

// Keeps value to the end of the process and never destroys it: the system takes the
// memory back at once, where freeing a long run's strings one by one costs more than
// printing them. For what holds memory only (no file, no thread).
template <class T>
void KeepToExit(T&& value) {
  static auto* const kept = new std::vector<std::shared_ptr<void>>();  // reachable to the end
  kept->push_back(std::make_shared<std::decay_t<T>>(std::forward<T>(value)));
}

}  // namespace jov::cli
