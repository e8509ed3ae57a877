#include "records/kinds/ArgumentKinds.h"

namespace ArgumentKinds
{

namespace
{

struct Range {
    int first;
    int last;
    Kind kind;
};

// Every action not listed here takes the whole action list.
constexpr Range kRanges[] = {
    {10, 61, PsiActions}, // "PSI Special 1" ... "PSI Teleport 2"
    {62, 63, Enemies},    // "Call for help", "Sow seeds"
    {245, 245, Enemies},  // "Enemy Extender"
    {140, 140, Items},    // "Hand-Aid"
    {159, 200, Items},    // "Counter-PSI unit" ... "Bicycle"
    {247, 247, Items},    // "Neutralizer"
    {258, 259, Items},    // "Sound stone", "Exit mouse"
    {268, 272, Items},    // "Snake" ... "Video Relaxant"
    {281, 289, Items},    // "Suporma" ... "Letter from kids"
    {310, 311, Items},    // "Bazooka", "Heavy Bazooka"
};

} // namespace

Table BuildArgKinds()
{
    Table table;
    table.fill(Actions);
    for (const Range &range : kRanges) {
        for (int action = range.first; action <= range.last; ++action)
            table[static_cast<std::size_t>(action)] = range.kind;
    }
    return table;
}

Kind kindOf(const Table &table, int action)
{
    if (action < 0 || action >= kActionCount)
        return Actions;
    return table[static_cast<std::size_t>(action)];
}

} // namespace ArgumentKinds
