/*
 * Copies the two stretches of the image that the sprite group table needs and parses them from
 * those copies. read() wraps both in one reader that takes file offsets, and passes end() along
 * with it so that the parser knows where the image stops.
 */
#include "document/DocumentGroupings.h"

#include "document/RomDocument.h"
#include "rom/RomFile.h"

#include <QFileInfo>
#include <QString>

long DocumentGroupings::end(const RomDocument &document)
{
    if (!document.isOpen())
        return 0;
    const qint64 size = QFileInfo(QString::fromStdString(document.file()->path())).size();
    // Offsets count the copier header, which a headerless file does not hold.
    return static_cast<long>(size) +
           (document.file()->layout() == RomFile::Layout::Headerless ? RomFile::kHeaderSize : 0);
}

SpriteGroupTable DocumentGroupings::read(const RomDocument &document)
{
    using Table = SpriteGroupTable;
    const std::vector<std::uint8_t> table =
        document.read(Table::kPointerTable, Table::kDataEnd - Table::kPointerTable);
    const std::vector<std::uint8_t> palettes =
        document.read(Table::kPalettes, Table::kPalettesEnd - Table::kPalettes);
    // The lambda refers to the two local vectors, so it can be used only while this call runs.
    const ByteReader reader = [&table, &palettes](long offset) -> std::uint8_t {
        if (offset >= Table::kPointerTable && offset - Table::kPointerTable < static_cast<long>(table.size()))
            return table[static_cast<std::size_t>(offset - Table::kPointerTable)];
        if (offset >= Table::kPalettes && offset - Table::kPalettes < static_cast<long>(palettes.size()))
            return palettes[static_cast<std::size_t>(offset - Table::kPalettes)];
        // An offset in neither piece reads as 0 instead of going back to the document.
        return 0;
    };
    return Table::read(reader, end(document));
}
