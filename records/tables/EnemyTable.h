#pragma once

#include "records/tables/TableShape.h"

// The enemy table as a file: enemies 0-229, the fields of the three tabs of the enemy
// window.
class EnemyTable : public TableShape
{
public:
    const char *numberColumn() const override { return "enemy"; }
    int first() const override;
    int last() const override;
    const std::vector<TableColumn> &columns() const override;

    std::vector<std::string> exportRow(int number, const ByteReader &rom) const override;
    std::optional<Refusal> importRow(int number, const std::vector<const std::string *> &cells,
                                     const ByteReader &rom, Patch &patch) const override;
};
