/*
 * Carries out the export and import of sprite groupings between an image and PNG sheets. Both
 * commands check their arguments first, then read the grouping table from the image and leave the
 * picture work to GroupPng, whose Outcome brings back either an error with the file it concerns or
 * the counts to report. Export reads the image through ImageBuffer and writes only pictures.
 * Import opens a WritableImage, gets one patch for all the sheets read, and hands it to a single
 * apply(), so a refused sheet ends the command before the image is changed.
 */
#include "cli/Commands.h"

#include "cli/WritableImage.h"
#include "document/DocumentGroupings.h"
#include "records/png/GroupPng.h"
#include "records/sprites/SpriteGroupTable.h"
#include "rom/ImageBuffer.h"

#include <QFileInfo>
#include <QString>
#include <optional>
#include <ostream>

namespace Commands
{

namespace
{

// Finds the entry for "sprite group export" or "sprite group import" by its last word. The size
// test comes first because shorter entries have no words[2], and the test for "group" keeps out
// the "sprite battle" entries, which end in the same words.
const Cli::Command &command(const std::string &third)
{
    for (const Cli::Command &c : Cli::commands())
        if (c.words.size() == 3 && c.words[1] == "group" && c.words[2] == third)
            return c;
    // Reached only if the table has no such entry; the result must refer to something, and a usage
    // error would then show the first command's usage.
    return Cli::commands().front();
}

// Describes a grouping for the export message: four distinct frames of 2 by 3 tiles with palette 1
// give "4 frames of 2 x 3 tiles, palette 1".
std::string frameCount(const SpriteGrouping &grouping)
{
    const std::size_t count = grouping.distinctFrames().size();
    return std::to_string(count) + (count == 1 ? " frame" : " frames") + " of " +
           std::to_string(grouping.columns) + " x " + std::to_string(grouping.rows) + " tiles, palette " +
           std::to_string(grouping.palette);
}

} // namespace

Cli::Status groupExport(const std::vector<std::string> &args, Cli::Io &io)
{
    const Cli::Command &self = command("export");
    if (args.size() != 3)
        return Cli::usageError(io, self, "sprite group export takes IMAGE, G (or all) and OUT");
    std::optional<int> number;
    // "463" sets number to 463, "464" is refused, and "all" leaves number empty, which from here
    // on means every grouping.
    if (!Cli::numberOrAll(args[1], SpriteGroupTable::kCount, number))
        return Cli::usageError(io, self, "G is a sprite grouping from 0 to 463, or all: " + args[1]);
    const std::string &out = args[2];
    if (number && !QString::fromStdString(out).endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        return Cli::usageError(io, self, "OUT for one grouping is a .png file: " + out);
    std::string error;
    const auto image = ImageBuffer::load(args[0], error);
    if (!image)
        return Cli::failWroteNothing(io, args[0], error);
    // The end of the image counted as if it had a copier header, whichever layout the file has.
    // With a 512-byte header, 3145728 bytes of game data give 3146240 both ways: headerless
    // 3145728 + 512 - 0, headered 3146240 + 512 - 512.
    const long end = static_cast<long>(image->file().size() + ImageBuffer::kHeaderSize - image->headerSize());
    const SpriteGroupTable table = SpriteGroupTable::read(image->reader(), end);
    if (number) {
        const GroupPng::Outcome outcome =
            GroupPng::exportGroup(*number, table, image->reader(), QString::fromStdString(out));
        if (!outcome.ok())
            return Cli::failWroteNothing(io, outcome.file, outcome.error);
        io.out << out << ": grouping " << *number << ", " << frameCount(table.grouping(*number)) << '\n';
        return Cli::Done;
    }
    // isFile() is false for a path that does not exist, so the name of a new folder passes.
    if (QFileInfo(QString::fromStdString(out)).isFile())
        return Cli::failWroteNothing(io, out, "it is a file; all groupings go into a folder");
    const GroupPng::Outcome outcome =
        GroupPng::exportFolder(table, image->reader(), QString::fromStdString(out));
    // Unlike the single export above this uses fail(), which does not claim that nothing was
    // written: sheets may already be in the folder when a later one fails.
    if (!outcome.ok())
        return Cli::fail(io, outcome.file, outcome.error);
    io.out << out << ": " << outcome.sprites << " groupings (group-000.png to group-463.png)\n";
    return Cli::Done;
}

Cli::Status groupImport(const std::vector<std::string> &args, Cli::Io &io)
{
    const Cli::Command &self = command("import");
    SpritePng::Match colours = SpritePng::Match::Exact;
    std::vector<std::string> names;
    // --nearest may stand anywhere among the arguments; what remains must be the three names in
    // order.
    for (const std::string &arg : args) {
        if (arg == "--nearest")
            colours = SpritePng::Match::Nearest;
        else
            names.push_back(arg);
    }
    if (names.size() != 3)
        return Cli::usageError(io, self, "sprite group import takes IMAGE, G (or all) and IN");
    std::optional<int> number;
    if (!Cli::numberOrAll(names[1], SpriteGroupTable::kCount, number))
        return Cli::usageError(io, self, "G is a sprite grouping from 0 to 463, or all: " + names[1]);
    const std::string &in = names[2];
    const QFileInfo info(QString::fromStdString(in));
    // Tested before the image is opened, so this mistake is told without touching the image.
    if (number && info.isDir())
        return Cli::failWroteNothing(
            io, in, "it is a folder; one grouping comes from a .png file (G all takes a folder)");
    WritableImage image;
    if (!image.open(names[0], io))
        return Cli::Failed;

    const ByteReader rom = image.document().reader();
    const SpriteGroupTable table = DocumentGroupings::read(image.document());
    const GroupPng::Outcome outcome =
        number ? GroupPng::importGroup(*number, table, rom, info.filePath(), colours)
               : GroupPng::importFolder(table, rom, info.filePath(), colours);
    if (!outcome.ok())
        return Cli::failWroteNothing(io, outcome.file, outcome.error);
    const std::string what = number ? "grouping " + std::to_string(*number)
                                    : Cli::counted(static_cast<std::size_t>(outcome.sprites), "grouping");
    const std::string mapped = outcome.mapped > 0
                                   ? " (" + Cli::counted(static_cast<std::size_t>(outcome.mapped), "pixel") +
                                         " given the nearest colour of the palette)"
                                   : std::string();
    // The sheets may hold just what the image holds; the command then succeeds without calling
    // apply().
    if (outcome.patch.empty()) {
        io.out << names[0] << ": " << what << " read" << mapped << ": the image holds "
               << (number ? "it" : "them") << " already; " << image.nothingWritten() << '\n';
        return Cli::Done;
    }
    const QString label = number ? GroupPng::importLabel(*number) : GroupPng::importLabel(info.filePath());
    // All sheets go in as one patch under one label, so a folder is a single step, not one for
    // each grouping.
    if (!image.apply(outcome.patch, label.toStdString(), RomDocument::Scope::EditedTables, io))
        return Cli::Failed;
    const std::size_t bytes = outcome.patch.byteCount();
    io.out << names[0] << ": " << what << " read" << mapped << ", " << Cli::counted(bytes, "byte")
           << " of frames changed\n";
    return Cli::Done;
}

} // namespace Commands
