#pragma once

#include "records/kinds/FieldLayout.h"
#include "rom/ByteReader.h"

#include <cstdint>
#include <string>

struct ReachedList;

// One kind of record the program edits, described once: what the program calls it, where
// its table lies, how its records are numbered and what fields they hold. The change list,
// the edit regions, the tables as files, the command line's table names and the sample
// image are all made from these descriptions and from one list of them (RecordKinds).
struct RecordKind {
    // As the change list and messages name one record ("Enemy", "Item", "PSI name").
    const char *name;
    // As the command line names the table ("enemies"), and as a menu does ("Enemies").
    const char *tableName;
    const char *title;
    // The table's first column, the record's number ("enemy").
    const char *numberColumn;
    // As the edit regions name the table's bytes ("enemy table").
    const char *regionName;

    // The file offset of the record the program numbers 0 (copier header counted), whether
    // or not number 0 is one the program edits; records lie one after another.
    long tableOffset;
    int recordSize;
    // The numbers the program edits, first to last.
    int first;
    int last;
    FieldTable fields;

    // The record's name as the change list puts it after the number ("Enemy 12 (Spiteful
    // Crow)"), read from the image; nullptr for a kind whose records have none.
    std::string (*recordName)(int number, const ByteReader &image) = nullptr;
    // How the change list names a changed record: by its changed fields ("Enemy 3 (..): HP,
    // Exp"), or by its number alone, all changed records of the kind on one line ("PSI
    // names 2, 7").
    // The game's other tables name their fields by their columns, words apart ("NPC 12:
    // sprite, event script", "Battle group 40: enemy 2").
    enum class Listing { Fields, Numbers, Columns };
    Listing listing = Listing::Fields;
    const char *plural = nullptr; // Numbers: "PSI names"
    // Whether an image too short to hold the table is refused at open. The tables the program
    // first edited are; a table added later that lies past a short image's end is shown as
    // not in that image instead.
    bool requiredAtOpen = false;
    // The names of the field groups (RecordField::group), where a window shows each group
    // as a tab of its own with its own record chooser ("Stats", "Actions"): the change list
    // and the window's undo steps name the tab a field sits on. nullptr where the groups
    // are only frames of one window.
    const char *const *groupNames = nullptr;
    int groupCount = 0;
    // Where a record lies, for a kind whose records are found through a pointer the image
    // holds rather than by their number alone: the file offset of the record's first byte,
    // or -1 where it lies nowhere in this image. nullptr for a table of records one after
    // another from tableOffset.
    long (*placeOf)(int number, const ByteReader &image) = nullptr;
    // A column that a table of the kind once gave another field: a file that has the
    // column `name` and not `nowNamed` is refused with `why`, rather than read into the
    // wrong bytes.
    struct FormerColumn {
        const char *name;
        const char *nowNamed;
        const char *why;
    };
    const FormerColumn *formerColumn = nullptr;
    // A table whose records are lists that pointers reach, each as long as the game reads
    // it: where they lie comes from the image (see ReachedList), and tableOffset,
    // recordSize and fields are those of the table of pointers. nullptr for a table of
    // fixed records.
    const ReachedList *reached = nullptr;
    // Records shown as a grid of this many columns, record k at row k / gridWidth (the map
    // enemy placement, a cell of the map each); 0 for a record per row.
    int gridWidth = 0;

    constexpr int count() const { return last - first + 1; }
    // The name of a field group, or nullptr for a kind whose groups have no names.
    constexpr const char *groupName(int group) const
    {
        return groupNames && group >= 0 && group < groupCount ? groupNames[group] : nullptr;
    }
    constexpr bool has(int number) const { return number >= first && number <= last; }
    // The file offset of a record.
    constexpr long offsetOf(int number) const { return tableOffset + static_cast<long>(recordSize) * number; }
    // The file offset of a record in an image, wherever the kind's records are found; -1 for
    // none.
    long placeIn(int number, const ByteReader &image) const
    {
        return placeOf ? placeOf(number, image) : offsetOf(number);
    }
    // The bytes of a record its fields hold, from its start.
    constexpr int editedSize() const { return fields.extent(); }
    // The file offsets the kind's editable records cover: first's record to the end of last's.
    constexpr long begin() const { return offsetOf(first); }
    constexpr long end() const { return offsetOf(last) + recordSize; }
    // The record whose fields hold a file offset, or -1; within the record, the byte.
    int recordAt(long offset, int &within) const
    {
        if (reached || offset < begin() || offset >= end())
            return -1;
        const long rel = offset - tableOffset;
        within = static_cast<int>(rel % recordSize);
        if (within >= editedSize())
            return -1;
        return static_cast<int>(rel / recordSize);
    }
};
