#pragma once

#include "records/tables/TableShape.h"

// The enemy table as a file: enemies 0-229, every field of the four tabs of the enemy
// window, each its column named as the record's field table names it. Byte 62, which the
// window captions "IQ:", is the column "luck", and "iq" is byte 85; a table exported before
// named byte 62 "iq", so a file with an "iq" column and no "luck" column is refused rather
// than read into the wrong byte.
class EnemyTable : public TableShape
{
public:
    const char *numberColumn() const override { return "enemy"; }
    int first() const override;
    int last() const override;
    const std::vector<TableColumn> &columns() const override;

    void exportRow(int number, const ByteReader &rom, long imageEnd,
                   std::vector<std::string> &cells) const override;
    std::optional<Refusal> importRow(int number, const std::vector<const std::string *> &cells,
                                     const ByteReader &rom, Patch &patch) const override;
    std::optional<std::string> refuseColumns(const std::vector<std::string> &names) const override;
};
