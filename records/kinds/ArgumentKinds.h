#pragma once

#include <array>
#include <cstdint>

// Which list an enemy action takes its argument from. The game gives every one of the 319
// actions a kind; the argument byte stores the chosen row of that kind's list plus one.
namespace ArgumentKinds
{

enum Kind : std::uint8_t {
    Actions = 0,    // the whole action list
    PsiActions = 1, // the action list from row 10 ("PSI Special 1") on
    Enemies = 2,    // the 230 enemy rows
    Items = 3,      // the names of items 1-253
};

constexpr int kActionCount = 319;
using Table = std::array<Kind, kActionCount>;

// The kind of every action number, 0 to 318.
Table BuildArgKinds();

// The kind of an action number in a table; numbers the action list has no row for take
// the whole action list, as every action without a kind of its own does.
Kind kindOf(const Table &table, int action);

} // namespace ArgumentKinds
