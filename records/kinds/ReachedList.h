#pragma once

#include "records/kinds/FieldLayout.h"

// How the records of a table of lists are reached and where each ends, as the game reads
// them: record n's list lies where the 24-bit address at pointers + pointerSize * n points
// (bytes 0-2, little-endian; byte 3 is 0), its header fields (the kind's fields) first,
// then its entries, one after another.
struct ReachedList {
    enum class End {
        Marker,     // entries until a first byte of 0xFF where the next entry would begin
        EightSlots, // two sub-lists of entries whose first bytes (slots) add up to 8 each: the
                    // first while the header byte mainChance is not 0, the second while
                    // altChance is not 0
        Count,      // as many entries as the header's first two bytes say
    };
    End end;
    long pointers;    // file offset of the table of pointers
    int pointerSize;  // bytes of one of its records
    int headerSize;   // bytes before the first entry
    FieldTable entry; // the fields of one entry, from its start
    int entrySize;
    // Entries shown at most: a list longer than this is reported, not followed.
    int mostEntries;
    int mainChance = 0; // EightSlots: the header bytes that say which sub-lists there are
    int altChance = 0;
};
