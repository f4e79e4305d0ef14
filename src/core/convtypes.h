// The catalogue of the conversion types and the filter chain that runs the queue over
// one path.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "filters/conv_env.h"
#include "filters/conv_kinds.h"
#include "filters/number_filter.h"

namespace jov {

// What a type does besides computing text. A type without kTouchesFiles only computes
// text from its parameters and the settings: it may run on several threads at once.
enum ConvFlags : std::uint8_t {
  kNoFlags = 0,
  kTouchesFiles = 1,    // reads or writes the file and shares the tag buffer
  kWritesTags = 2,      // writes into the file: runs for real only after a clean check
  kParam2Optional = 4,  // an empty parameter 2 is taken (a replacement by nothing, "1, 1")
  kNumbersFiles = 8,    // its routine is told where the file stands in the list
};

struct ConvTypeRec {
  std::string_view Name;
  std::string_view Description;
  std::uint8_t WholePath;  // 1: the routine gets the whole running text; 0: its name part
  ConvRoutine Routine;
  std::uint8_t ParamCount;
  std::string_view ParamLabel1;
  std::string_view ParamLabel2;
  ConvTypeNo No;
  std::uint8_t Flags = kNoFlags;
  PlacedRoutine Placed = nullptr;  // with kNumbersFiles, called in place of Routine

  constexpr bool Has(ConvFlags flag) const { return (Flags & flag) != 0; }
  // Text alone, or tags read and none written (each thread with a tag buffer of its own).
  constexpr bool MayRunOnThreads() const { return !Has(kWritesTags); }
};

// In the order of the ConvType drop-down: the twelve types 1 to 12, then 20 and 21.
constexpr std::size_t kConvTypeCount = 14;
extern const std::array<ConvTypeRec, kConvTypeCount> ConvTypes;

// The row of a type number; nullptr for 0 and the numbers of no type.
const ConvTypeRec* ConvTypeOf(std::uint8_t typeNo);

// The filter queue: a fixed capacity of slots, the live ones 0..count-1.
constexpr std::size_t kQueueRoom = 513;
struct TConvQueue {
  std::array<ConvRec, kQueueRoom> slots;
  std::uint16_t count = 0;

  ConvRec& operator[](std::size_t i) { return slots[i]; }
  const ConvRec& operator[](std::size_t i) const { return slots[i]; }
  void Reset() {
    slots.fill(ConvRec{});
    count = 0;
  }
};

// True when a live filter of the queue is of a type with the flag.
bool QueueHas(const TConvQueue& queue, ConvFlags flag);

// Runs every live filter of the queue over text, in order. Name-part routines get
// the name part of the running text and their result replaces all of it. place: where
// the file stands, for the filters that number files.
std::string ApplyFilters(ConvEnv& env, const TConvQueue& queue, std::string_view text, const FilePlace& place = {});

}  // namespace jov
