/*
 * Carries out sprite export and sprite import, for one sprite or for all of them. Both settle
 * their words and the sprite number before the image is opened: export reads it through
 * Cli::readImage, import opens it through a WritableImage. SpritePng does the PNG work, and on
 * import hands back a patch that is written as one step. FillSprites runs before any SpritePng
 * call and before sizeOf looks in the Sprites table.
 */
#include "cli/Commands.h"

#include "cli/ReadImage.h"
#include "cli/WritableImage.h"
#include "records/png/SpritePng.h"
#include "records/sprites/mdSprite.h"
#include "rom/ImageBuffer.h"

#include <QFileInfo>
#include <QString>
#include <optional>
#include <ostream>

namespace Commands
{

namespace
{

// Finds the entry usageError needs, by its two words. With no match it falls back to the first
// command, so the list must not be empty.
const Cli::Command &command(const std::string &second)
{
    for (const Cli::Command &c : Cli::commands())
        if (c.words.size() == 2 && c.words[0] == "sprite" && c.words[1] == second)
            return c;
    return Cli::commands().front();
}

bool endsInPng(const std::string &path)
{
    return QString::fromStdString(path).endsWith(QStringLiteral(".png"), Qt::CaseInsensitive);
}

// Sprites holds sizes in tiles of 8 pixels: width 4 and height 2 give "32 x 16 pixels". n must be
// a valid index, as nothing is checked here.
std::string sizeOf(int n)
{
    const SpriteEntry &e = Sprites[static_cast<std::size_t>(n)];
    return std::to_string(e.width * 8) + " x " + std::to_string(e.height * 8) + " pixels";
}

// A tile takes 32 bytes, so a patch of 96 bytes is told as 3 tiles.
std::string tiles(const Patch &patch)
{
    return Cli::counted(patch.byteCount() / 32, "tile");
}

} // namespace

Cli::Status spriteExport(const std::vector<std::string> &args, Cli::Io &io)
{
    const Cli::Command &self = command("export");
    if (args.size() != 3)
        return Cli::usageError(io, self, "sprite export takes IMAGE, N (or all) and OUT");
    std::optional<int> number;
    if (!Cli::numberOrAll(args[1], kSpriteCount, number))
        return Cli::usageError(io, self, "N is a sprite number from 0 to 1143, or all: " + args[1]);
    const std::string &out = args[2];
    // The ending matters only for a single sprite; with all, OUT names a folder.
    if (number && !endsInPng(out))
        return Cli::usageError(io, self, "OUT for one sprite is a .png file: " + out);
    std::string error;
    const auto image = Cli::readImage(args[0], io, error);
    if (!image)
        return Cli::failWroteNothing(io, args[0], error);
    // kSpriteGraphicsEnd is one past the graphics, so the offset before it is the last one needed.
    // A negative position means the image does not reach that far.
    if (image->position(kSpriteGraphicsEnd - 1) < 0)
        return Cli::failWroteNothing(io, args[0], "it is too small to hold the sprites");
    FillSprites();

    if (number) {
        const SpritePng::Outcome outcome =
            SpritePng::exportSprite(*number, image->reader(), QString::fromStdString(out));
        if (!outcome.ok())
            return Cli::failWroteNothing(io, outcome.file, outcome.error);
        io.out << out << ": sprite " << *number << ", " << sizeOf(*number) << '\n';
        return Cli::Done;
    }
    // Only an existing file is refused; a path that does not exist yet goes on to exportFolder.
    if (QFileInfo(QString::fromStdString(out)).isFile())
        return Cli::failWroteNothing(io, out, "it is a file; all sprites go into a folder");
    const SpritePng::Outcome outcome = SpritePng::exportFolder(image->reader(), QString::fromStdString(out));
    // Plain fail, unlike the single sprite above: it makes no claim that nothing was written.
    if (!outcome.ok())
        return Cli::fail(io, outcome.file, outcome.error);
    io.out << out << ": " << Cli::counted(static_cast<std::size_t>(outcome.sprites), "sprite")
           << " (sprite-0000.png to sprite-1143.png) and " << SpritePng::kSheetName.toStdString() << '\n';
    return Cli::Done;
}

Cli::Status spriteImport(const std::vector<std::string> &args, Cli::Io &io)
{
    const Cli::Command &self = command("import");
    SpritePng::Match colours = SpritePng::Match::Exact;
    std::vector<std::string> names;
    // --nearest may stand anywhere among the words. Any other word counts as a name, so a mistyped
    // option makes a fourth name and ends in the usage error.
    for (const std::string &arg : args) {
        if (arg == "--nearest")
            colours = SpritePng::Match::Nearest;
        else
            names.push_back(arg);
    }
    if (names.size() != 3)
        return Cli::usageError(io, self, "sprite import takes IMAGE, N (or all) and IN");
    std::optional<int> number;
    if (!Cli::numberOrAll(names[1], kSpriteCount, number))
        return Cli::usageError(io, self, "N is a sprite number from 0 to 1143, or all: " + names[1]);
    const std::string &in = names[2];
    const QFileInfo info(QString::fromStdString(in));
    // Asked before the image is opened, because opening can itself write by putting back a change
    // that was cut off.
    if (number && info.isDir())
        return Cli::failWroteNothing(
            io, in, "it is a folder; one sprite comes from a .png file (N all takes a folder)");
    FillSprites();
    WritableImage image;
    // open has already said why it failed, so only the status is passed on.
    if (!image.open(names[0], io))
        return Cli::Failed;

    // The reader keeps a pointer to the document inside image, so it must not outlive image.
    const ByteReader rom = image.document().reader();
    const SpritePng::Outcome outcome = number
                                           ? SpritePng::importSprite(*number, rom, info.filePath(), colours)
                                           : SpritePng::importFolder(rom, info.filePath(), colours);
    if (!outcome.ok())
        return Cli::failWroteNothing(io, outcome.file, outcome.error);
    const std::string what = number ? "sprite " + std::to_string(*number)
                                    : Cli::counted(static_cast<std::size_t>(outcome.sprites), "sprite");
    const std::string mapped = outcome.mapped > 0
                                   ? " (" + Cli::counted(static_cast<std::size_t>(outcome.mapped), "pixel") +
                                         " given the nearest colour of the palette)"
                                   : std::string();
    // An empty patch means the pictures match what the image holds. That is a success, and no step
    // is made.
    if (outcome.patch.empty()) {
        io.out << names[0] << ": " << what << " read" << mapped << ": the image holds "
               << (outcome.sprites == 1 ? "it" : "them") << " already; " << image.nothingWritten() << '\n';
        return Cli::Done;
    }
    const QString label = number ? SpritePng::importLabel(*number) : SpritePng::importLabel(info.filePath());
    // With the EditedTables scope the document refuses a patch that reaches outside the edited
    // regions, before any byte of it is written.
    if (!image.apply(outcome.patch, label.toStdString(), RomDocument::Scope::EditedTables, io))
        return Cli::Failed;
    io.out << names[0] << ": " << what << " read" << mapped << ", " << tiles(outcome.patch) << " changed\n";
    return Cli::Done;
}

} // namespace Commands
