#pragma once

#include "records/tables/TableShape.h"

// The item table as a file: items 1-253, the fields of the item window, the flags byte as
// its seven check boxes.
class ItemTable : public TableShape
{
public:
    const char *numberColumn() const override { return "item"; }
    int first() const override;
    int last() const override;
    const std::vector<TableColumn> &columns() const override;

    void exportRow(int number, const ByteReader &rom, long imageEnd,
                   std::vector<std::string> &cells) const override;
    std::optional<Refusal> importRow(int number, const std::vector<const std::string *> &cells,
                                     const ByteReader &rom, Patch &patch) const override;
};
