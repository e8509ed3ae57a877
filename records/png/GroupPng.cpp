#include "records/png/GroupPng.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>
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

// Frames whose bytes overlap (pointers less than a frame apart) are one set of bytes: a
// picture of them gives each shared byte once, or the picture contradicts itself, and what it
// shows could never be what the image holds. The reason, naming the frames, or empty.
std::string overlapClash(const SpriteGrouping &grouping, const std::vector<clsSprite> &frames)
{
    const std::vector<long> offsets = grouping.distinctFrames();
    const long size = grouping.frameBytes();
    const std::size_t count = std::min(frames.size(), offsets.size());
    for (std::size_t a = 0; a < count; ++a) {
        for (std::size_t b = a + 1; b < count; ++b) {
            if (offsets[a] >= offsets[b] + size || offsets[b] >= offsets[a] + size)
                continue;
            // Both frames' bytes as their pixels make them, compared where they overlap.
            const Patch first = frames[a].patch(), second = frames[b].patch();
            if (first.empty() || second.empty())
                continue;
            const std::vector<std::uint8_t> &one = first.runs().front().bytes;
            const std::vector<std::uint8_t> &two = second.runs().front().bytes;
            const long from = std::max(offsets[a], offsets[b]);
            const long to = std::min(offsets[a], offsets[b]) + size;
            for (long at = from; at < to; ++at) {
                if (one[static_cast<std::size_t>(at - offsets[a])] ==
                    two[static_cast<std::size_t>(at - offsets[b])])
                    continue;
                return "gives the byte at " + hex(at) + " two values: frames " + std::to_string(a) + " and " +
                       std::to_string(b) + " of grouping " + std::to_string(grouping.number) +
                       " share it (their frame pointers lie " +
                       std::to_string(std::labs(offsets[b] - offsets[a])) +
                       " bytes apart), so they must be painted alike there";
            }
        }
    }
    return {};
}

// The bytes of the tiles that frames change, each with the grouping whose sheet changes it.
// A frame that groupings share is one frame: two sheets may change its bytes only alike.
class FrameClaims
{
public:
    // The changed tiles of a frame of grouping g (index in its sheet, at offset); the refusal
    // when another sheet's frame changes one of those bytes to another value.
    std::string add(const Patch &tiles, int g, int index, long offset)
    {
        for (const PatchRun &run : tiles.runs()) {
            for (std::size_t i = 0; i < run.bytes.size(); ++i) {
                const auto at = static_cast<std::uint32_t>(run.offset + i);
                const auto [claim, added] = m_bytes.emplace(at, Claim{run.bytes[i], g, index, offset});
                if (!added && claim->second.value != run.bytes[i])
                    return clash(at, claim->second, Claim{run.bytes[i], g, index, offset});
            }
        }
        return {};
    }

    // Every byte once, in runs.
    Patch patch() const
    {
        Patch out;
        for (const auto &[offset, claim] : m_bytes)
            out.add(offset, &claim.value, 1);
        return out;
    }

private:
    struct Claim {
        std::uint8_t value;
        int grouping;
        int index;
        long offset;
    };

    static std::string clash(std::uint32_t at, const Claim &first, const Claim &second)
    {
        const std::string frames = first.offset == second.offset
                                       ? "groupings " + std::to_string(first.grouping) + " and " +
                                             std::to_string(second.grouping) + " share that frame"
                                       : "frame " + std::to_string(first.index) + " of grouping " +
                                             std::to_string(first.grouping) + " and frame " +
                                             std::to_string(second.index) + " of grouping " +
                                             std::to_string(second.grouping) + " share those bytes";
        return "changes the frame bytes at " + hex(static_cast<long>(at)) + " otherwise than " +
               text(fileName(first.grouping)) + " does: " + frames;
    }

    std::map<std::uint32_t, Claim> m_bytes;
};

// Whether a sheet's indexes are those of the frames.
bool sameAs(const std::vector<clsSprite> &frames, const std::vector<std::uint8_t> &indexes)
{
    if (frames.empty())
        return indexes.empty();
    const int width = frames.front().pixelWidth(), height = frames.front().pixelHeight();
    const auto sheetWidth = static_cast<std::size_t>(width) * frames.size();
    if (indexes.size() != sheetWidth * static_cast<std::size_t>(height))
        return false;
    for (std::size_t k = 0; k < frames.size(); ++k)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (frames[k].GetPix(x, y) !=
                    indexes[static_cast<std::size_t>(y) * sheetWidth + k * width + x])
                    return false;
    return true;
}

// Claims the changed tiles of the frames of grouping, painted as they are to be.
std::string claimFrames(FrameClaims &claims, const SpriteGrouping &grouping,
                        const std::vector<clsSprite> &frames, const ByteReader &rom)
{
    if (std::string error = overlapClash(grouping, frames); !error.empty())
        return error;
    const std::vector<long> offsets = grouping.distinctFrames();
    for (std::size_t k = 0; k < frames.size() && k < offsets.size(); ++k) {
        const std::string error = claims.add(SpritePng::changedTiles(frames[k], rom), grouping.number,
                                             static_cast<int>(k), offsets[k]);
        if (!error.empty())
            return error;
    }
    return {};
}

// The patch of what the sheet in the PNG file at path changes in grouping g, claimed in
// claims (alone, or with the other sheets of a folder).
Outcome importInto(int g, const SpriteGroupTable &table, const ByteReader &rom, const QString &path,
                   SpritePng::Match match, FrameClaims &claims)
{
    const SpriteGrouping &grouping = table.grouping(g);
    if (!grouping.ok())
        return refused(path, grouping.error);
    QByteArray png;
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
    // A sheet that shows the frames as they are (most of a folder exported and brought back)
    // changes nothing and claims nothing.
    if (error.empty() && !sameAs(present, pixels))
        error = claimFrames(claims, grouping, painted(present, pixels), rom);
    if (!error.empty())
        return refused(path, error);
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
    FrameClaims claims;
    Outcome outcome = importInto(g, table, rom, path, match, claims);
    if (outcome.ok())
        outcome.patch = claims.patch();
    return outcome;
}

std::string framesPatch(const SpriteGrouping &grouping, const std::vector<clsSprite> &frames,
                        const ByteReader &rom, Patch &out)
{
    FrameClaims claims;
    if (std::string error = claimFrames(claims, grouping, frames, rom); !error.empty())
        return error;
    out = claims.patch();
    return {};
}

Outcome importFolder(const SpriteGroupTable &table, const ByteReader &rom, const QString &folder,
                     SpritePng::Match match)
{
    static const SpritePng::FolderNames names{"group-",
                                              3,
                                              0,
                                              SpriteGroupTable::kCount - 1,
                                              "sprite group",
                                              "sheets",
                                              "sprite group sheets",
                                              [](int g) { return "grouping " + std::to_string(g); }};
    std::map<int, QString> files;
    if (Outcome refusal = SpritePng::picturesIn(folder, names, files); !refusal.ok())
        return refusal;
    const QDir dir(folder);
    // A byte that one frame changes must not be changed otherwise by another, in this sheet
    // or another: a frame that groupings share is one frame, and frames that overlap share
    // bytes.
    FrameClaims claims;
    Outcome outcome;
    for (const auto &[g, name] : files) {
        Outcome one = importInto(g, table, rom, dir.filePath(name), match, claims);
        if (!one.ok())
            return one;
        ++outcome.sprites;
        outcome.mapped += one.mapped;
    }
    // Two sheets that change a shared frame alike write its bytes once.
    outcome.patch = claims.patch();
    return outcome;
}

} // namespace GroupPng
