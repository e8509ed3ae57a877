#pragma once

#include "records/tables/TableShape.h"

// The store table as a file: stores 0-64, with the store's name for reading, and the item
// number of each of the seven slots.
class StoreTable : public TableShape
{
public:
    const char *numberColumn() const override { return "store"; }
    int first() const override;
    int last() const override;
    const std::vector<TableColumn> &columns() const override;

    void exportRow(int number, const ByteReader &rom, long imageEnd,
                   std::vector<std::string> &cells) const override;
    std::optional<Refusal> importRow(int number, const std::vector<const std::string *> &cells,
                                     const ByteReader &rom, Patch &patch) const override;
};
