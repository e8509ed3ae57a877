#pragma once

#include <string>
#include <vector>

// Where each field a window shows lies in its record: the field's id (its column in the
// tables), its caption as the window shows it, and its bytes. The change list names fields
// from here, and the tooltips say where a field lives.
struct FieldPlace {
    const char *id;      // "hp"
    const char *caption; // "HP:"
    int offset;          // from the start of the record
    int size;            // bytes; wider values lie little-endian
    // Set for a field whose meaning in the game differs from what its caption says.
    const char *note = nullptr;
};

namespace FieldLayout
{

// The 94-byte enemy record, every field of the three tabs, in record order.
const std::vector<FieldPlace> &enemy();
// Bytes 0-37 of the 39-byte item record; the flags byte (28) is one field here.
const std::vector<FieldPlace> &item();

// The caption without its colon and trailing blanks ("HP:" -> "HP").
std::string shortCaption(const FieldPlace &field);
// "Enemy record bytes 33-34, little-endian" for a place in a record called `record`.
std::string where(const std::string &record, const FieldPlace &field);

// The field of a record whose bytes include `offset`, or nullptr.
const FieldPlace *fieldAt(const std::vector<FieldPlace> &fields, int offset);

} // namespace FieldLayout
