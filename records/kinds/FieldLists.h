#pragma once

#include "records/kinds/FieldLayout.h"
#include "rom/ByteReader.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The rows of the lists fields choose from, counted from 0: how many there are, the text of
// one, and how a message names them. A list the image names (items, enemies) reads its rows
// from the image when asked for one.
struct ListRows {
    std::int64_t count = 0;
    std::function<std::string(std::int64_t)> row;
    const char *name = "";
    // A list of fixed labels, row k its label k + shift: copied into a cell in place.
    const std::vector<std::string> *fixed = nullptr;
    std::int64_t shift = 0;
    // The text a table's label column gives row k, where it is not the row's own: the goods
    // lists number their rows ("012: Candle 1"), and the cell beside the label has the
    // number already. nullptr: the row's text.
    std::function<std::string(std::int64_t)> label = nullptr;

    // Row k's text (k from 0 to count - 1).
    std::string at(std::int64_t k) const
    {
        return fixed ? (*fixed)[static_cast<std::size_t>(k + shift)] : row(k);
    }
    // The text of row k, or "(value N)" for a value the list has no row for.
    std::string labelOf(std::int64_t value) const
    {
        return value >= 0 && value < count ? at(value) : "(value " + std::to_string(value) + ")";
    }
    // What a table's label column shows for a value: as labelOf, without the row's number
    // where the rows have one of their own.
    std::string tableLabelOf(std::int64_t value) const
    {
        return label && value >= 0 && value < count ? label(value) : labelOf(value);
    }
};

namespace FieldLists
{

// The rows of a list, names read through image. An argument's list depends on its action:
// see argumentRows.
ListRows rows(FieldList list, const ByteReader &image);
// The labels of a list whose rows are fixed, or nullptr for a list the image names (items,
// store goods) or whose rows depend on another field (arguments).
const std::vector<std::string> *labels(FieldList list);
// The list an enemy's action argument chooses from, for the action beside it; an argument
// byte is its row + 1, 0 for none.
ListRows argumentRows(std::int64_t action, const ByteReader &image);
// A row of a record chooser: the record's number in three digits, then its name ("012: Wild
// Slug"), so that the chooser finds a record by its number as well as by its name.
std::string numberedRow(int number, const std::string &name);

} // namespace FieldLists
