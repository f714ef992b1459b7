// The stored reading texts: Entry(i) for i in 0 ... 106, and runs of entries joined into one paragraph.
#pragma once

#include <string>
#include <string_view>

namespace tess {

inline constexpr int EntryCount = 107;

// Entry i of the list; an index outside 0 ... 106 raises std::out_of_range.
std::string_view Entry(int i);

// Entries i ... i + n - 1 joined with nothing between them. Raises
// std::out_of_range when any of them does not exist.
std::string Joined(int i, int n);

} // namespace tess
