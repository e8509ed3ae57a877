#pragma once

#include "rom/ImageBuffer.h"

#include <cstddef>
#include <string>
#include <vector>

// What differs between two images, in the program's terms: one line per changed record,
// naming its fields ("Enemy 12 (Spiteful Crow): HP, Exp", "Item 5 (Cracked Bat): Cost",
// "Store 3 (Onett Drugstore): Slot 1", "PSI names 2, 7", "Sprites 18, 40"), and how many
// bytes changed outside the tables the program edits.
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
};
