#pragma once

#include "records/sprites/SpriteGroupTable.h"

class RomDocument;

// The sprite groupings and palettes of the document's image, read in two pieces (the table
// and the palettes) rather than byte by byte. Without an open image every grouping is
// unusable and every colour 0.
class DocumentGroupings
{
public:
    static SpriteGroupTable read(const RomDocument &document);
    // One past the image's last file offset (copier header counted); 0 without an image.
    static long end(const RomDocument &document);
};
