/*
 * Converts battle sprites to indexed PNG pictures and turns edited pictures back into patches.
 * Export takes a sprite's pixels from the table, settles which palette applies, builds an indexed
 * image and hands its PNG bytes to SpritePng. Import runs the other way: the PNG is decoded,
 * matched to palette indexes against the sprite as it stands, and given to the table's save, which
 * yields a patch. The image is only read here; applying the patch is left to the caller. Reasons
 * travel as strings, where an empty one means success.
 */
#include "records/png/BattlePng.h"

#include "records/kinds/EnemyRecord.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <map>

namespace BattlePng
{

namespace
{

std::string text(const QString &s)
{
    return s.toStdString();
}

Outcome refused(const QString &file, const std::string &why)
{
    Outcome outcome;
    outcome.file = text(file);
    outcome.error = why;
    return outcome;
}

std::string named(int number)
{
    return "battle sprite " + std::to_string(number);
}

// Sprite number's picture and palette, or the refusal naming path.
Outcome pictureOf(int number, const BattleSpriteTable &table, const ByteReader &rom, long end, int given,
                  const QString &path, BattlePicture &out, int &palette)
{
    out = table.picture(number, rom, end);
    if (!out.ok())
        return refused(path, out.error);
    // Looked up only once the picture has been made, so a sprite with both a bad stream and a bad
    // palette is refused for its stream.
    const std::string why = paletteOf(number, given, rom, palette);
    if (!why.empty())
        return refused(path, why);
    return {};
}

// The patch of what the PNG file at path makes of sprite number.
Outcome importInto(int number, const BattleSpriteTable &table, const ByteReader &rom, long end,
                   const QString &path, int given, SpritePng::Match match)
{
    BattlePicture present;
    int palette = 0;
    Outcome outcome = pictureOf(number, table, rom, end, given, path, present, palette);
    if (!outcome.ok())
        return outcome;
    QByteArray png;
    // From here each step runs only while error is still empty, so the first failure is the one
    // reported and later steps never work on a half-filled image or pixel list.
    std::string error = SpritePng::readPicture(path, png);
    QImage image;
    if (error.empty())
        error = SpritePng::decode(png, image);
    std::vector<std::uint8_t> pixels;
    if (error.empty())
        error = indexes(image, present, table.colours(palette), palette, pixels, match, &outcome.mapped);
    if (!error.empty())
        return refused(path, error);
    const BattleSpriteTable::Save save = table.save(number, pixels, rom, end);
    if (!save.ok())
        return refused(path, save.error);
    outcome.patch = save.patch;
    outcome.sprites = 1;
    return outcome;
}

} // namespace

QString fileName(int number)
{
    // The three-digit padding has to agree with the prefix and digit count that importFolder
    // searches for, or an exported folder could not be brought back in.
    return QStringLiteral("battle-sprite-%1.png").arg(number, 3, 10, QLatin1Char('0'));
}

QString importLabel(int number)
{
    return QStringLiteral("Import Battle sprite %1").arg(number);
}

QString importLabel(const QString &folder)
{
    // cleanPath drops a trailing slash, after which fileName() would be empty: "/a/sprites/" gives
    // "sprites".
    return QStringLiteral("Import battle sprites from ") +
           QFileInfo(QDir::cleanPath(QFileInfo(folder).absoluteFilePath())).fileName();
}

std::string paletteOf(int number, int given, const ByteReader &rom, int &palette)
{
    const std::vector<int> enemies = BattleSpriteTable::enemiesUsing(number, rom);
    return paletteOf(number, given, enemies.empty() ? -1 : enemies.front(), rom, palette);
}

std::string paletteOf(int number, int given, int firstEnemy, const ByteReader &rom, int &palette)
{
    // The sentinel -1 is tested before the range, so it is not refused as a negative palette; -2
    // is.
    if (given != kEnemysPalette) {
        if (given < 0 || given >= BattleSpriteTable::kPaletteCount)
            return "palette " + std::to_string(given) + " is not one of the 32 battle palettes (0 to 31)";
        palette = given;
        return {};
    }
    if (firstEnemy < 0) {
        palette = 0;
        return {};
    }
    // palette is assigned before it is checked, so after a refusal it may hold a number such as
    // 32. Callers must test the returned reason before using it as an index.
    palette = rom(EnemyRecord::offsetOf(firstEnemy) + EnemyRecord::Offset::Palette);
    if (palette >= BattleSpriteTable::kPaletteCount)
        return named(number) + " is drawn in the palette of its first enemy, " + std::to_string(firstEnemy) +
               ", and palette " + std::to_string(palette) + " lies past the 32 battle palettes";
    return {};
}

QImage picture(const BattlePicture &picture, const Colours &colours)
{
    QImage image(picture.width, picture.height, QImage::Format_Indexed8);
    QList<QRgb> table(colours.begin(), colours.end());
    // Colour 0 is what the battle's background shows through.
    table[0] &= 0x00FFFFFFu;
    image.setColorTable(table);
    for (int y = 0; y < picture.height; ++y) {
        // The row address is asked for on each line because Qt pads scan lines to four bytes,
        // while pixels is packed without gaps: at width 32, x = 5 on row 2 is entry 2 * 32 + 5 =
        // 69.
        uchar *line = image.scanLine(y);
        for (int x = 0; x < picture.width; ++x)
            line[x] = picture.pixels[static_cast<std::size_t>(y * picture.width + x)];
    }
    return image;
}

std::string indexes(const QImage &image, const BattlePicture &present, const Colours &colours, int palette,
                    std::vector<std::uint8_t> &out, SpritePng::Match match, int *mapped)
{
    SpritePng::Fit fit;
    fit.width = present.width;
    fit.height = present.height;
    fit.colours = colours;
    // Captures present by reference, so fit must not be kept beyond this call.
    fit.present = [&present](int x, int y) {
        return present.pixels[static_cast<std::size_t>(y * present.width + x)];
    };
    fit.palette = "battle palette " + std::to_string(palette);
    fit.subject = named(present.number);
    fit.size = named(present.number) + " is " + std::to_string(present.width) + " x " +
               std::to_string(present.height) + " pixels";
    fit.shape = "battle sprites are " + BattleSpriteTable::sizeList();
    fit.match = match;
    return SpritePng::indexes(image, fit, out, mapped);
}

Outcome exportSprite(int number, const BattleSpriteTable &table, const ByteReader &rom, long end,
                     const QString &path, int palette)
{
    BattlePicture present;
    int used = 0;
    const Outcome outcome = pictureOf(number, table, rom, end, palette, path, present, used);
    if (!outcome.ok())
        return outcome;
    // Colours come from used, the palette that was settled on; the palette argument may still be
    // -1.
    return SpritePng::writeFile(SpritePng::pngBytes(picture(present, table.colours(used))), path);
}

Outcome exportFolder(const BattleSpriteTable &table, const ByteReader &rom, long end, const QString &folder,
                     int palette)
{
    const QDir dir(folder);
    // Finds the first enemies of all sprites once, ahead of the loop. The array has one slot more
    // than there are sprites so that the sprite number, counted from 1, is the index.
    const std::array<int, BattleSpriteTable::kCount + 1> first = BattleSpriteTable::firstEnemies(rom);
    std::vector<std::pair<QString, QByteArray>> files;
    for (int n = 1; n <= BattleSpriteTable::kCount; ++n) {
        const QString path = dir.filePath(fileName(n));
        // The pictures as the table was read with them, where it was; else from the image.
        BattlePicture present = table.pictureAsRead(n);
        if (!present.ok())
            present = table.picture(n, rom, end);
        int used = 0;
        std::string why = present.error;
        if (why.empty())
            why = paletteOf(n, palette, first[static_cast<std::size_t>(n)], rom, used);
        // All pictures are built in memory before the folder is made, so a refusal here leaves
        // nothing on disk.
        if (!why.empty())
            return refused(path, "cannot be made: " + why);
        files.emplace_back(path, SpritePng::pngBytes(picture(present, table.colours(used))));
    }
    if (!QDir().mkpath(folder))
        return refused(folder, "cannot be made as a folder");
    // Written as one set: a failure half-way leaves every picture of the folder as it was.
    return SpritePng::writeFiles(files);
}

Outcome importSprite(int number, const BattleSpriteTable &table, const ByteReader &rom, long end,
                     const QString &path, int palette, SpritePng::Match match)
{
    // A sprite the table could not use is refused before the PNG is opened.
    if (!table.sprite(number).ok())
        return refused(path, table.sprite(number).error);
    return importInto(number, table, rom, end, path, palette, match);
}

Outcome importFolder(const BattleSpriteTable &table, const ByteReader &rom, long end, const QString &folder,
                     int palette, SpritePng::Match match)
{
    static const SpritePng::FolderNames names{
        "battle-sprite-",         3,    1, BattleSpriteTable::kCount, "battle sprite", "pictures",
        "battle sprite pictures", named};
    // Ordered by sprite number, so files are taken in ascending order and the lowest-numbered
    // failing one is named.
    std::map<int, QString> files;
    if (Outcome refusal = SpritePng::picturesIn(folder, names, files); !refusal.ok())
        return refusal;
    const QDir dir(folder);
    // Sprites whose entries name one stream are one picture: two files that make it
    // otherwise are refused.
    std::map<std::uint32_t, std::pair<std::uint8_t, int>> changed; // offset: value, sprite
    Outcome outcome;
    for (const auto &[n, name] : files) {
        // Every file is compressed against the same unchanged image; no sprite sees the patch of
        // an earlier one.
        Outcome one = importSprite(n, table, rom, end, dir.filePath(name), palette, match);
        if (!one.ok())
            return one;
        for (const PatchRun &run : one.patch.runs()) {
            for (std::size_t i = 0; i < run.bytes.size(); ++i) {
                const auto offset = static_cast<std::uint32_t>(run.offset + i);
                // emplace keeps the first value at an offset. If sprite 3 writes 0x12 there and
                // sprite 7 also writes 0x12, both pass; if sprite 7 writes 0x13, its file is
                // refused and sprite 3 is named.
                const auto [at, added] = changed.emplace(offset, std::make_pair(run.bytes[i], n));
                if (!added && at->second.first != run.bytes[i])
                    return refused(dir.filePath(name), "changes the stream that " + named(at->second.second) +
                                                           " shares otherwise than " +
                                                           text(fileName(at->second.second)) + " does");
            }
        }
        ++outcome.sprites;
        outcome.mapped += one.mapped;
    }
    // The map gives each offset once and in ascending order, so bytes written alike by several
    // sprites enter the patch a single time.
    for (const auto &[offset, value] : changed)
        outcome.patch.add(offset, &value.first, 1);
    return outcome;
}

} // namespace BattlePng
