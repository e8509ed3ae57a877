#pragma once

#include "rom/ByteReader.h"
#include "rom/ImageBuffer.h"
#include "rom/Patch.h"

#include <cstddef>
#include <string>
#include <vector>

// What differs between two images, in the program's terms: one line per changed record,
// naming its fields ("Enemy 12 (Spiteful Crow): HP, Exp", "Item 5 (Cracked Bat): Cost",
// "Store 3 (Onett Drugstore): Slot 1", "PSI names 2, 7", "Sprites 18, 40", "Battle sprite
// 12 (enemies 103, 104)", "Battle palette 3: colours 5, 9"), and how many bytes changed
// outside the tables the program edits. A battle sprite is named for a byte in its stream
// (from its pointer to its end marker) as either image's table places it, with the enemies
// that use it, numbered as the enemy window numbers them.
struct ChangeList {
    std::vector<std::string> lines;
    std::size_t bytesChanged = 0;
    std::size_t bytesOutside = 0;
    // The two images' game data differ in size: nothing else is compared.
    bool sizesDiffer = false;

    bool empty() const { return bytesChanged == 0 && !sizesDiffer; }
    // Every line, then the count outside the tables, one per line.
    std::string text() const;

    // "1 byte", "2 bytes".
    static std::string bytes(std::size_t count);

    // Names read from `edited`. The two may have different layouts: game data is compared.
    static ChangeList compare(const ImageBuffer &original, const ImageBuffer &edited);
    // What writing patch over the image image reads would change: the list compare gives
    // for the image and a copy of it with the patch written in, without either copy. Only
    // the bytes the patch writes and the records it changes are read. A patch byte equal to
    // the one stored is no change; where runs overlap, the later one's byte counts, as
    // writing them in order leaves it. Bytes at or past imageEnd (the file offset just past
    // the image) and before the game data (the copier header, whether the file has one or
    // not) are not compared, as compare compares game data alone. Names are read from the
    // image as the patch would leave it. With values, every changed record has its line, and
    // each changed field its value before and after, as the windows show it ("Item 12
    // (Cookie): Cost 10 → 12"): what an import preview shows.
    static ChangeList ofPatch(const ByteReader &image, long imageEnd, const Patch &patch,
                              bool withValues = false);
};
