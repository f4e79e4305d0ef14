// The catalogue of the twelve conversion types and the filter chain that runs the
// queue over one path.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "filters/conv_env.h"

namespace jov {

struct ConvTypeRec {
  std::string_view Name;
  std::string_view Description;
  std::uint8_t WholePath;  // 1: the routine gets the whole running text; 0: its name part
  ConvRoutine Routine;
  std::uint8_t ParamCount;
  std::string_view ParamLabel1;
  std::string_view ParamLabel2;
};

constexpr std::size_t kConvTypeCount = 12;
extern const std::array<ConvTypeRec, kConvTypeCount> ConvTypes;

// Type number k (1..12) is row k; nullptr for 0 and numbers above 12.
const ConvTypeRec* ConvTypeOf(std::uint8_t typeNo);

// The filter queue: a fixed room of slots, the live ones 0..count-1.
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

// Runs every live filter of the queue over text, in order. Name-part routines get
// the name part of the running text and their result replaces all of it.
std::string ApplyFilters(ConvEnv& env, const TConvQueue& queue, const std::string& text);

}  // namespace jov
