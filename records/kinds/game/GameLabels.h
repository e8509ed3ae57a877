#pragma once

#include "records/kinds/FieldLayout.h"
#include "rom/ByteReader.h"

#include <cstdint>
#include <string>

// What a value of the game's tables refers to, named as the program names it: an item as
// the item window does ("012: Candle 1"), the game's enemy v as the enemy window's v - 1, the
// game's PSI name v as PSI name slot v - 1, a battle action by its number and the first line
// of its description text, a text address by its text, a sprite grouping by its label.
namespace GameLabels
{

// Empty for a field that refers to nothing (a code address or a list's pointer among them).
// imageEnd: the file offset just past the image.
std::string referred(const RecordField &field, std::int64_t value, const ByteReader &image, long imageEnd);

// The first line of the text at a text address, as the script boxes decode it; "none" for
// 0.
std::string textLine(std::uint32_t address, const ByteReader &image, long imageEnd);

} // namespace GameLabels
