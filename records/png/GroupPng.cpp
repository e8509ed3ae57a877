/*
 * Turns the frames of a sprite grouping into a one-row PNG sheet, and an edited sheet back into a
 * patch. Export goes through frames(), sheet() and encoded() to a file. Import decodes the
 * picture, turns it into colour indexes with indexes(), lays them into copies of the frames with
 * painted() and gathers the changed tiles. Both directions rely on frames() giving the same order,
 * since only the place in the row ties a picture to its frame. The folder functions do this for a
 * whole set and stop at the first refusal.
 */
#include "records/png/GroupPng.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <map>

namespace GroupPng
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

QByteArray encoded(const QImage &image)
{
    return SpritePng::pngBytes(image);
}

std::string hex(long value)
{
    return "0x" + text(QString::number(value, 16).toUpper());
}

// The patch of what the sheet in the PNG file at path changes in grouping g.
Outcome importInto(int g, const SpriteGroupTable &table, const ByteReader &rom, const QString &path,
                   SpritePng::Match match)
{
    const SpriteGrouping &grouping = table.grouping(g);
    if (!grouping.ok())
        return refused(path, grouping.error);
    QByteArray png;
    // The picture is decoded and matched only while error is still empty, so the first failure is
    // the one reported.
    std::string error = SpritePng::readPicture(path, png);
    QImage picture;
    if (error.empty())
        error = SpritePng::decode(png, picture);
    const std::vector<clsSprite> present = frames(grouping, rom);
    std::vector<std::uint8_t> pixels;
    Outcome outcome;
    if (error.empty())
        error = indexes(picture, grouping, table.colours(grouping.palette), present, pixels, match,
                        &outcome.mapped);
    if (!error.empty())
        return refused(path, error);
    // The ROM is only read here; the changes of all the frames leave together as one patch in the
    // outcome.
    for (const clsSprite &frame : painted(present, pixels))
        outcome.patch.add(SpritePng::changedTiles(frame, rom));
    // A sheet counts as one, however many frames it holds.
    outcome.sprites = 1;
    return outcome;
}

} // namespace

QString fileName(int g)
{
    // Padded with zeros to three digits, so grouping 7 is group-007.png; importFolder() accepts
    // exactly three digits when it reads the names back.
    return QStringLiteral("group-%1.png").arg(g, 3, 10, QLatin1Char('0'));
}

QString importLabel(int g)
{
    return QStringLiteral("Import Sprite group %1").arg(g);
}

QString importLabel(const QString &folder)
{
    // The path is made absolute and cleaned first: one that ends in a slash would otherwise give
    // an empty name, and "." would give a dot instead of the folder's own name.
    return QStringLiteral("Import sprite groups from ") +
           QFileInfo(QDir::cleanPath(QFileInfo(folder).absoluteFilePath())).fileName();
}

QImage framePicture(const clsSprite &frame, const Colours &colours, bool mirrored, bool transparent)
{
    QImage image(frame.pixelWidth(), frame.pixelHeight(), QImage::Format_ARGB32);
    const int last = frame.pixelWidth() - 1;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x <= last; ++x) {
            // Mirroring reads the columns from the right: in a frame 16 pixels wide, column 0 of
            // the picture shows column 15 of the frame.
            const std::uint8_t index = frame.GetPix(mirrored ? last - x : x, y);
            line[x] = index == 0 && transparent ? 0u : colours[index];
        }
    }
    return image;
}

std::vector<clsSprite> frames(const SpriteGrouping &grouping, const ByteReader &rom)
{
    std::vector<clsSprite> out;
    for (const long offset : grouping.distinctFrames())
        out.push_back(SpriteGroupTable::frame(grouping, offset, rom));
    return out;
}

QImage sheet(const std::vector<clsSprite> &frames, const Colours &colours)
{
    // The first frame sets the size for the whole row, so the frames must all be equally large.
    // With no frames the image is empty and the loops below do nothing.
    const int width = frames.empty() ? 0 : frames.front().pixelWidth();
    const int height = frames.empty() ? 0 : frames.front().pixelHeight();
    QImage image(width * static_cast<int>(frames.size()), height, QImage::Format_Indexed8);
    // A copy, so that entry 0 can lose its alpha for the sheet while the caller's colours keep
    // theirs.
    QList<QRgb> table(colours.begin(), colours.end());
    // Colour 0 is what the map shows through.
    table[0] &= 0x00FFFFFFu;
    image.setColorTable(table);
    for (int y = 0; y < height; ++y) {
        uchar *line = image.scanLine(y);
        // k * width is the left edge of frame k: with frames 16 pixels wide, frame 2 starts at
        // column 32.
        for (std::size_t k = 0; k < frames.size(); ++k)
            for (int x = 0; x < width; ++x)
                line[static_cast<int>(k) * width + x] = frames[k].GetPix(x, y);
    }
    return image;
}

// Describes the sheet the grouping calls for and leaves the matching to SpritePng::indexes().
// present holds the frames as they are in the ROM, and its size decides how wide the sheet must
// be.
std::string indexes(const QImage &picture, const SpriteGrouping &grouping, const Colours &colours,
                    const std::vector<clsSprite> &present, std::vector<std::uint8_t> &out,
                    SpritePng::Match match, int *mapped)
{
    // Tiles are 8 pixels square, so 2 columns by 3 rows make a frame of 16 x 24 pixels, and four
    // such frames make a sheet of 64 x 24.
    const int frameWidth = grouping.columns * 8;
    SpritePng::Fit fit;
    fit.width = frameWidth * static_cast<int>(present.size());
    fit.height = grouping.rows * 8;
    fit.colours = colours;
    // Gives the index the ROM has now at a sheet position: with frames 16 pixels wide, x = 37 is
    // column 5 of frame 2. It holds present by reference, so fit must not be kept beyond this
    // call.
    fit.present = [&present, frameWidth](int x, int y) {
        return present[static_cast<std::size_t>(x / frameWidth)].GetPix(x % frameWidth, y);
    };
    fit.palette = "palette " + std::to_string(grouping.palette);
    fit.subject = "grouping " + std::to_string(grouping.number);
    fit.size = "the sheet of grouping " + std::to_string(grouping.number) + " is " +
               std::to_string(fit.width) + " x " + std::to_string(fit.height) + " pixels";
    fit.shape = std::to_string(present.size()) + (present.size() == 1 ? " frame" : " frames") + " of " +
                std::to_string(grouping.columns) + " x " + std::to_string(grouping.rows) + " tiles in a row";
    fit.match = match;
    return SpritePng::indexes(picture, fit, out, mapped);
}

// Works on its own copy of the frames, so the caller's stay as they were read.
std::vector<clsSprite> painted(std::vector<clsSprite> frames, const std::vector<std::uint8_t> &indexes)
{
    if (frames.empty())
        return frames;
    const int width = frames.front().pixelWidth(), height = frames.front().pixelHeight();
    const int sheetWidth = width * static_cast<int>(frames.size());
    // There must be exactly one index for each pixel of the sheet; with any other count the frames
    // go back unpainted, rather than being read from beyond the end.
    if (indexes.size() != static_cast<std::size_t>(sheetWidth * height))
        return frames;
    // A step down in indexes is a whole sheet row, not a frame row. With three frames 16 pixels
    // wide, pixel (5, 2) of frame 1 is at 2 * 48 + 16 + 5 = 117.
    for (std::size_t k = 0; k < frames.size(); ++k)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                frames[k].SetPix(
                    x, y,
                    indexes[static_cast<std::size_t>(y * sheetWidth + static_cast<int>(k) * width + x)]);
    return frames;
}

Outcome exportGroup(int g, const SpriteGroupTable &table, const ByteReader &rom, const QString &path)
{
    const SpriteGrouping &grouping = table.grouping(g);
    if (!grouping.ok())
        return refused(path, grouping.error);
    return SpritePng::writeFile(encoded(sheet(frames(grouping, rom), table.colours(grouping.palette))), path);
}

Outcome exportFolder(const SpriteGroupTable &table, const ByteReader &rom, const QString &folder)
{
    const QDir dir(folder);
    // Every grouping is checked before the folder is made, so one that cannot be exported leaves
    // nothing new on the disk.
    for (int g = 0; g < SpriteGroupTable::kCount; ++g) {
        if (!table.grouping(g).ok())
            return refused(dir.filePath(fileName(g)), "cannot be made: " + table.grouping(g).error);
    }
    if (!QDir().mkpath(folder))
        return refused(folder, "cannot be made as a folder");
    // Written as one set: a failure half-way leaves every sheet of the folder as it was.
    std::vector<std::pair<QString, QByteArray>> sheets;
    // All the sheets are encoded in memory before the first is written.
    for (int g = 0; g < SpriteGroupTable::kCount; ++g) {
        const SpriteGrouping &grouping = table.grouping(g);
        sheets.emplace_back(dir.filePath(fileName(g)),
                            encoded(sheet(frames(grouping, rom), table.colours(grouping.palette))));
    }
    return SpritePng::writeFiles(sheets);
}

Outcome importGroup(int g, const SpriteGroupTable &table, const ByteReader &rom, const QString &path,
                    SpritePng::Match match)
{
    return importInto(g, table, rom, path, match);
}

// Goes through the names first and the pictures after, so a wrong or repeated name is refused
// before any sheet is decoded. One failure refuses the whole folder, and the patches gathered
// until then are dropped.
Outcome importFolder(const SpriteGroupTable &table, const ByteReader &rom, const QString &folder,
                     SpritePng::Match match)
{
    const QFileInfo info(folder);
    if (!info.isDir())
        return refused(folder, info.exists() ? "is not a folder" : "does not exist");
    const QDir dir(folder);
    // "group-" and anything up to ".png" is meant as a sheet; other files are the user's.
    static const QRegularExpression meant(QStringLiteral("^group-(.*)\\.png$"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression number(QStringLiteral("^[0-9]{3}$"));
    std::map<int, QString> files;
    // Every entry, not only the files: a folder, a link to nothing or a pipe that has a
    // sheet's name is refused when it is read, never skipped.
    for (const QString &name :
         dir.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        const QRegularExpressionMatch match = meant.match(name);
        if (!match.hasMatch())
            continue;
        const QString digits = match.captured(1);
        // toInt() gives 0 for text that is not a number, so the range test alone would take
        // "group-abc.png" for grouping 0; the three-digit test prevents that.
        const int g = digits.toInt();
        if (!number.match(digits).hasMatch() || g >= SpriteGroupTable::kCount)
            return refused(dir.filePath(name), "is not the name of a sprite group: sheets are named "
                                               "group-000.png to group-463.png");
        // Where file names are case sensitive, group-001.png and GROUP-001.PNG can lie side by
        // side and give the same number.
        if (files.count(g))
            return refused(dir.filePath(name), "is grouping " + std::to_string(g) + " a second time (also " +
                                                   text(files[g]) + ")");
        files[g] = name;
    }
    if (files.empty())
        return refused(folder, "holds no sprite group sheets (group-000.png to group-463.png)");
    // A byte that one sheet changes must not be changed otherwise by another: a frame that
    // groupings share is one frame.
    std::map<std::uint32_t, std::pair<std::uint8_t, int>> changed; // offset: value, grouping
    Outcome outcome;
    // The map hands out the groupings in ascending order, so a clash is reported against the
    // higher number and names a lower one.
    for (const auto &[g, name] : files) {
        // match is the caller's parameter here; the expression result of the same name ended with
        // the loop above.
        Outcome one = importInto(g, table, rom, dir.filePath(name), match);
        if (!one.ok())
            return one;
        for (const PatchRun &run : one.patch.runs()) {
            for (std::size_t i = 0; i < run.bytes.size(); ++i) {
                const auto offset = static_cast<std::uint32_t>(run.offset + i);
                // emplace leaves an existing entry alone, so a byte keeps the value and grouping
                // of the first sheet that changed it. If grouping 12 writes 0x3C and grouping 40
                // writes 0x3D at the same offset, 40 is refused; a second 0x3C passes.
                const auto [at, added] = changed.emplace(offset, std::make_pair(run.bytes[i], g));
                if (!added && at->second.first != run.bytes[i])
                    return refused(dir.filePath(name),
                                   "changes the frame bytes at " + hex(static_cast<long>(offset)) +
                                       " otherwise than " + text(fileName(at->second.second)) +
                                       " does: groupings " + std::to_string(at->second.second) + " and " +
                                       std::to_string(g) + " share that frame");
            }
        }
        ++outcome.sprites;
        outcome.mapped += one.mapped;
    }
    // Two sheets that change a shared frame alike write its bytes once.
    for (const auto &[offset, value] : changed)
        outcome.patch.add(offset, &value.first, 1);
    return outcome;
}

} // namespace GroupPng
