/*
 * Moves battle sprites between a ROM image and PNG files, one at a time or all through a folder.
 * Both commands take the same path: options are split from names, the names are checked before the
 * image is opened, the sprite table is read from the image, and a BattlePng call gives an Outcome
 * that is either refused or reported. An import's Outcome also carries a patch, which changes the
 * image only once WritableImage applies it. Wrong words end as Usage, and a refused step ends as
 * Failed.
 */
#include "cli/Commands.h"

#include "cli/ReadImage.h"
#include "cli/WritableImage.h"
#include "records/battle/BattleSpriteTable.h"
#include "records/png/BattlePng.h"

#include <QFileInfo>
#include <QString>
#include <optional>
#include <ostream>

namespace Commands
{

namespace
{

// Finds the command's own entry, so that usage errors can print its usage line. The reference
// points into the list from commands(), which must outlive it, and front() needs that list not to
// be empty.
const Cli::Command &command(const std::string &third)
{
    for (const Cli::Command &c : Cli::commands())
        if (c.words.size() == 3 && c.words[1] == "battle" && c.words[2] == third)
            return c;
    return Cli::commands().front();
}

// The words of a battle command: its names, --palette P and --nearest taken out. False
// after saying why when the palette is no number of one.
struct Words {
    std::vector<std::string> names;
    // Stays at this value when no --palette is given; the battle palettes themselves count from 0.
    int palette = BattlePng::kEnemysPalette;
    SpritePng::Match match = SpritePng::Match::Exact;
};
// Names keep their order wherever the options stand: "rom --palette 5 12 a.png" gives the names
// rom, 12 and a.png with palette 5. A repeated --palette replaces the earlier one. After false,
// words may be half filled.
bool wordsOf(const std::vector<std::string> &args, const Cli::Command &self, Cli::Io &io, Words &words)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--nearest") {
            words.match = SpritePng::Match::Nearest;
        } else if (args[i] == "--palette") {
            std::optional<int> palette;
            // The bounds test must come first, as --palette may be the last word. The closing
            // !palette turns down "all", which numberOrAll accepts by leaving the number empty.
            if (i + 1 >= args.size() ||
                !Cli::numberOrAll(args[i + 1], BattleSpriteTable::kPaletteCount, palette) || !palette) {
                Cli::usageError(io, self,
                                "--palette takes a battle palette from 0 to 31: " +
                                    (i + 1 < args.size() ? args[i + 1] : std::string("nothing")));
                return false;
            }
            words.palette = *palette;
            // Steps over the value, which would otherwise be taken as a name.
            ++i;
        } else {
            words.names.push_back(args[i]);
        }
    }
    return true;
}

// N: a battle sprite from 1 to 110, or all.
bool spriteOf(const std::string &word, std::optional<int> &number)
{
    // numberOrAll accepts 0 up to one below its count, hence the + 1: 110 passes and 111 does not.
    // The second test turns down 0, and an empty number means all.
    return Cli::numberOrAll(word, BattleSpriteTable::kCount + 1, number) && (!number || *number >= 1);
}

// A refusal, with the way out where the first enemy's palette is none of the 32.
Cli::Status refused(Cli::Io &io, const BattlePng::Outcome &outcome)
{
    // Matches the wording of the error, so a change to that text must be made here too, or the
    // hint about --palette is lost.
    const bool palette = outcome.error.find("lies past the 32 battle palettes") != std::string::npos;
    return Cli::failWroteNothing(io, outcome.file,
                                 outcome.error + (palette ? " (--palette P draws it in another)" : ""));
}

std::string described(const BattleSprite &sprite)
{
    return "battle sprite " + std::to_string(sprite.number) + ", " +
           BattleSpriteTable::sizeName(sprite.sizeCode) + " pixels";
}

} // namespace

Cli::Status battleExport(const std::vector<std::string> &args, Cli::Io &io)
{
    const Cli::Command &self = command("export");
    Words words;
    if (!wordsOf(args, self, io, words))
        return Cli::Usage;
    // Counted after the options are taken out; the indexes 0 to 2 used below rely on it.
    if (words.names.size() != 3)
        return Cli::usageError(io, self, "sprite battle export takes IMAGE, N (or all) and OUT");
    std::optional<int> number;
    if (!spriteOf(words.names[1], number))
        return Cli::usageError(io, self, "N is a battle sprite from 1 to 110, or all: " + words.names[1]);
    const std::string &out = words.names[2];
    // Only a single sprite needs the ending, in either case of letters; with all, OUT is a folder.
    if (number && !QString::fromStdString(out).endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        return Cli::usageError(io, self, "OUT for one battle sprite is a .png file: " + out);
    const auto image = Cli::readImage(words.names[0], io);
    if (!image)
        return Cli::Failed;
    const long end = image->endOffset();
    const BattleSpriteTable table = BattleSpriteTable::read(image->reader(), end);
    if (number) {
        const BattlePng::Outcome outcome = BattlePng::exportSprite(
            *number, table, image->reader(), end, QString::fromStdString(out), words.palette);
        if (!outcome.ok())
            return refused(io, outcome);
        // The report gives the palette as a number even when none was asked for, so it is worked
        // out again from the same sprite and the same choice as the export used.
        int palette = 0;
        BattlePng::paletteOf(*number, words.palette, image->reader(), palette);
        io.out << out << ": " << described(table.sprite(*number)) << ", battle palette " << palette << '\n';
        return Cli::Done;
    }
    // A path that does not exist is no file either, so a new folder's name passes on to
    // exportFolder.
    if (QFileInfo(QString::fromStdString(out)).isFile())
        return Cli::failWroteNothing(io, out, "it is a file; all battle sprites go into a folder");
    const BattlePng::Outcome outcome =
        BattlePng::exportFolder(table, image->reader(), end, QString::fromStdString(out), words.palette);
    if (!outcome.ok())
        return refused(io, outcome);
    io.out << out << ": " << outcome.sprites
           << " battle sprites (battle-sprite-001.png to battle-sprite-110.png)\n";
    return Cli::Done;
}

Cli::Status battleImport(const std::vector<std::string> &args, Cli::Io &io)
{
    const Cli::Command &self = command("import");
    Words words;
    if (!wordsOf(args, self, io, words))
        return Cli::Usage;
    if (words.names.size() != 3)
        return Cli::usageError(io, self, "sprite battle import takes IMAGE, N (or all) and IN");
    std::optional<int> number;
    if (!spriteOf(words.names[1], number))
        return Cli::usageError(io, self, "N is a battle sprite from 1 to 110, or all: " + words.names[1]);
    const std::string &in = words.names[2];
    const QFileInfo info(QString::fromStdString(in));
    // The reverse of the export's check: a folder is refused only for a single sprite. A missing
    // path is no folder and goes on to importSprite.
    if (number && info.isDir())
        return Cli::failWroteNothing(
            io, in, "it is a folder; one battle sprite comes from a .png file (N all takes a folder)");
    WritableImage image;
    if (!image.open(words.names[0], io))
        return Cli::Failed;
    // Named so that it lasts until the function returns; an unnamed one would end at once.
    // Declared after image, it is also destroyed before it.
    const RomDocument::Reading look(image.document());
    const ByteReader rom = image.document().reader();
    const long end = image.document().endOffset();
    const BattleSpriteTable table = BattleSpriteTable::read(rom, end);
    // Only the chosen import runs. Either way the result is a patch, and the document is not
    // changed until apply below.
    const BattlePng::Outcome outcome =
        number
            ? BattlePng::importSprite(*number, table, rom, end, info.filePath(), words.palette, words.match)
            : BattlePng::importFolder(table, rom, end, info.filePath(), words.palette, words.match);
    if (!outcome.ok())
        return refused(io, outcome);
    const std::string what = number
                                 ? "battle sprite " + std::to_string(*number)
                                 : Cli::counted(static_cast<std::size_t>(outcome.sprites), "battle sprite");
    const std::string mapped = outcome.mapped > 0
                                   ? " (" + Cli::counted(static_cast<std::size_t>(outcome.mapped), "pixel") +
                                         " given the nearest colour of the palette)"
                                   : std::string();
    // An empty patch means the pictures match what the image holds, so the command succeeds
    // without calling apply.
    if (outcome.patch.empty()) {
        io.out << words.names[0] << ": " << what << " read" << mapped << ": the image holds "
               << (outcome.sprites == 1 ? "it" : "them") << " already; " << image.nothingWritten() << '\n';
        return Cli::Done;
    }
    // A single import is labelled by its sprite number, an import of all by the path it came from.
    const QString label = number ? BattlePng::importLabel(*number) : BattlePng::importLabel(info.filePath());
    if (!image.apply(outcome.patch, label.toStdString(), RomDocument::Scope::EditedTables, io))
        return Cli::Failed;
    io.out << words.names[0] << ": " << what << " read" << mapped << ", "
           << Cli::counted(outcome.patch.byteCount(), "byte") << " of compressed pictures changed\n";
    return Cli::Done;
}

} // namespace Commands
