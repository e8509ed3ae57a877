#pragma once

// Which bytes of a 94-byte enemy record each tab of the enemy window may write: the fields
// the tab shows, by their place in the record. Every other byte must go back as it was
// read. Shared by the enemy record fuzzer and the hostile-image test.
#include "records/kinds/EnemyRecord.h"

#include <array>
#include <initializer_list>

namespace EnemyTabBytes
{

enum Tab { Stats = 0, Actions = 1, Gfx = 2, Data = 3 };

struct Field {
    int offset;
    int width;
};

inline std::array<bool, EnemyRecord::kSize> of(int tab)
{
    namespace O = EnemyRecord::Offset;
    static const std::initializer_list<Field> stats = {
        {O::The, 1},   {O::Name, 25},   {O::Type, 1},    {O::HP, 2},       {O::PP, 2},   {O::Exp, 4},
        {O::Money, 2}, {O::Offense, 2}, {O::Defense, 2}, {O::Speed, 1},    {O::Guts, 1}, {O::Luck, 1},
        {O::Level, 1}, {O::Status, 1},  {O::Miss, 1},    {O::ItemFreq, 1}, {O::Item, 1},
    };
    static const std::initializer_list<Field> actions = {
        {O::Action1, 8},   {O::FinalAction, 2}, {O::Argument1, 4}, {O::StartText, 3},
        {O::DeathText, 3}, {O::MaxCall, 1},     {O::Order, 1},
    };
    static const std::initializer_list<Field> gfx = {
        {O::Overworld, 2}, {O::BattleSprite, 2}, {O::Movement, 2},
        {O::Palette, 1},   {O::DeathSound, 1},   {O::Music, 1},
    };
    // Gender, run flag, the five weaknesses, the final action's argument, IQ, boss, row and
    // mirror success.
    static const std::initializer_list<Field> data = {
        {26, 1}, {32, 1}, {63, 5}, {84, 3}, {91, 1}, {93, 1},
    };
    std::array<bool, EnemyRecord::kSize> own{};
    for (const Field &field : tab == Stats ? stats : tab == Actions ? actions : tab == Gfx ? gfx : data) {
        for (int i = 0; i < field.width; ++i)
            own[static_cast<std::size_t>(field.offset + i)] = true;
    }
    return own;
}

} // namespace EnemyTabBytes
