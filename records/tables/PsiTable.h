/*
 * Declares a table whose rows are name slots, with one text column beside the slot number; rows
 * are read through a ByteReader, and changes leave only through the Patch given to importRow().
 */
#pragma once

#include "records/tables/TableShape.h"

// The PSI names as a file: slots 0-16, each its name.
class PsiTable : public TableShape
{
public:
    const char *numberColumn() const override;
    int first() const override;
    int last() const override;
    const std::vector<TableColumn> &columns() const override;

    void exportRow(int number, const ByteReader &rom, long imageEnd,
                   std::vector<std::string> &cells) const override;
    std::optional<Refusal> importRow(int number, const std::vector<const std::string *> &cells,
                                     const ByteReader &rom, Patch &patch) const override;
};
