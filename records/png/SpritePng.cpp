#include "records/png/SpritePng.h"

#include "records/sprites/mdSprite.h"
#include "rom/Crc32.h"
#include "rom/InputFile.h"
#include "rom/OutputFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace SpritePng
{

const QString kSheetName = QStringLiteral("sprites-sheet.png");

namespace
{

// Every PNG file starts with these eight bytes.
const QByteArray kSignature = QByteArray::fromRawData("\x89PNG\r\n\x1a\n", 8);
constexpr int kSheetColumns = 32;

std::string text(const QString &s)
{
    return s.toStdString();
}

std::string sizeOf(int n, const clsSprite &sprite)
{
    return "sprite " + std::to_string(n) + " is " + std::to_string(sprite.pixelWidth()) + " x " +
           std::to_string(sprite.pixelHeight()) + " pixels";
}

std::string colourOf(QRgb colour)
{
    const QString rgb = QStringLiteral("%1").arg(colour & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
    return "#" + text(rgb) + " with alpha " + std::to_string(qAlpha(colour));
}

void fillTable()
{
    // The table is filled at start-up by the programs that show sprites; a tool that only
    // exports them fills it here.
    if (Sprites[0].width == 0)
        FillSprites();
}

// True when the file is whole: every chunk complete with its CRC right, up to IEND. The
// decoder would find the same faults, but it tells them on standard error on its own.
bool wholeChunks(const QByteArray &png)
{
    const auto byte = [&png](qsizetype at) { return static_cast<std::uint8_t>(png[at]); };
    qsizetype at = kSignature.size();
    while (at + 12 <= png.size()) {
        const std::uint32_t length = std::uint32_t{byte(at)} << 24 | std::uint32_t{byte(at + 1)} << 16 |
                                     std::uint32_t{byte(at + 2)} << 8 | byte(at + 3);
        if (length > static_cast<std::uint32_t>(png.size() - at - 12))
            return false;
        const auto *typeAndData = reinterpret_cast<const std::uint8_t *>(png.constData() + at + 4);
        const qsizetype end = at + 8 + static_cast<qsizetype>(length);
        const std::uint32_t crc = std::uint32_t{byte(end)} << 24 | std::uint32_t{byte(end + 1)} << 16 |
                                  std::uint32_t{byte(end + 2)} << 8 | byte(end + 3);
        if (Crc32::of(typeAndData, 4 + length) != crc)
            return false;
        if (png.mid(at + 4, 4) == "IEND")
            return true;
        at = end + 4;
    }
    return false;
}

// Reads the PNG file at path into sprite n's pixels; the patch of what changes.
Outcome importInto(int n, const ByteReader &rom, const QString &path, Match match)
{
    Outcome outcome;
    outcome.file = text(path);
    clsSprite sprite = load(n, rom);
    std::vector<std::uint8_t> pixels;
    outcome.error = indexesOfFile(path, n, sprite, pixels, match, &outcome.mapped);
    if (!outcome.ok())
        return outcome;
    const int width = sprite.pixelWidth();
    for (int y = 0; y < sprite.pixelHeight(); ++y)
        for (int x = 0; x < width; ++x)
            sprite.SetPix(x, y, pixels[static_cast<std::size_t>(y * width + x)]);
    outcome.patch = changedTiles(sprite, rom);
    outcome.sprites = 1;
    outcome.file.clear();
    return outcome;
}

// Why a picture of width x height pixels cannot be what fit describes, or empty.
std::string sizeRefusal(long long width, long long height, const Fit &fit)
{
    if (width == fit.width && height == fit.height)
        return {};
    return "the picture is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, but " +
           fit.size + " (" + fit.shape + ")";
}

// What sprite number's picture is checked against.
Fit fitOf(int number, const clsSprite &sprite)
{
    Fit fit;
    fit.width = sprite.pixelWidth();
    fit.height = sprite.pixelHeight();
    for (std::size_t i = 0; i < fit.colours.size(); ++i)
        fit.colours[i] = clsSprite::ColorTable[i][static_cast<std::size_t>(sprite.palette())];
    fit.present = [&sprite](int x, int y) { return sprite.GetPix(x, y); };
    fit.palette = "palette " + std::to_string(sprite.palette());
    fit.subject = "sprite " + std::to_string(number);
    fit.size = sizeOf(number, sprite);
    fit.shape = std::to_string(fit.width / 8) + " x " + std::to_string(fit.height / 8) + " tiles";
    return fit;
}

Outcome refused(const QString &file, const std::string &why)
{
    Outcome outcome;
    outcome.file = text(file);
    outcome.error = why;
    return outcome;
}

} // namespace

Patch changedTiles(const clsSprite &sprite, const ByteReader &rom)
{
    Patch patch;
    for (int row = 0; row <= sprite.height(); ++row) {
        for (int column = 0; column <= sprite.width(); ++column) {
            const clsTile &tile = sprite.Tile(column, row);
            const clsTile::Bytes bytes = tile.bytes();
            for (int i = 0; i < clsTile::kSize; ++i) {
                if (rom(tile.address + i) != bytes[static_cast<std::size_t>(i)]) {
                    patch.add(static_cast<std::uint32_t>(tile.address), bytes.data(), bytes.size());
                    break;
                }
            }
        }
    }
    return patch;
}

QString fileName(int n)
{
    return QStringLiteral("sprite-%1.png").arg(n, 4, 10, QLatin1Char('0'));
}

QString importLabel(int n)
{
    return QStringLiteral("Import Sprite %1").arg(n);
}

QString importLabel(const QString &folder)
{
    return QStringLiteral("Import sprites from ") +
           QFileInfo(QDir::cleanPath(QFileInfo(folder).absoluteFilePath())).fileName();
}

clsSprite load(int n, const ByteReader &rom)
{
    fillTable();
    const SpriteEntry &entry = Sprites.at(static_cast<std::size_t>(n));
    clsSprite sprite;
    sprite.Initialize(entry.width, entry.height, entry.palette, entry.address, rom);
    return sprite;
}

QImage picture(const clsSprite &sprite)
{
    QImage image(sprite.pixelWidth(), sprite.pixelHeight(), QImage::Format_Indexed8);
    QList<QRgb> colours;
    for (std::size_t i = 0; i < clsSprite::ColorTable.size(); ++i)
        colours.append(clsSprite::ColorTable[i][static_cast<std::size_t>(sprite.palette())]);
    // Colour 0 is what the map shows through.
    colours[0] &= 0x00FFFFFFu;
    image.setColorTable(colours);
    for (int y = 0; y < image.height(); ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x)
            line[x] = sprite.GetPix(x, y);
    }
    return image;
}

QByteArray encode(const clsSprite &sprite)
{
    return pngBytes(picture(sprite));
}

QImage sheet(const ByteReader &rom)
{
    fillTable();
    int cellWidth = 0, cellHeight = 0;
    for (const SpriteEntry &entry : Sprites) {
        cellWidth = std::max(cellWidth, entry.width * 8);
        cellHeight = std::max(cellHeight, entry.height * 8);
    }
    const int rows = (kSpriteCount + kSheetColumns - 1) / kSheetColumns;
    QImage image(cellWidth * kSheetColumns, cellHeight * rows, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    for (int n = 0; n < kSpriteCount; ++n)
        painter.drawImage((n % kSheetColumns) * cellWidth, (n / kSheetColumns) * cellHeight,
                          picture(load(n, rom)));
    painter.end();
    return image;
}

namespace
{

// What the refusals of a colour say, which Match::Nearest would have taken.
const char *const kPartlyTransparent =
    ": partly transparent, but a sprite pixel is either fully transparent ";
const char *const kNotInPalette = ", not one of the 16 colours of ";

// A colour as CIE L*a*b* (sRGB, D65 white): a space in which equal distances look about
// equally different. Plain distances of red, green and blue call a pure red nearer a dull
// brown than a pink, though anyone looking sees it the other way.
struct Lab {
    double l = 0, a = 0, b = 0;
};

Lab labOf(QRgb colour)
{
    // The sRGB curve undone, once for each of the 256 levels.
    static const std::array<double, 256> linear = [] {
        std::array<double, 256> table{};
        for (std::size_t v = 0; v < table.size(); ++v) {
            const double u = static_cast<double>(v) / 255.0;
            table[v] = u <= 0.04045 ? u / 12.92 : std::pow((u + 0.055) / 1.055, 2.4);
        }
        return table;
    }();
    const double r = linear[static_cast<std::size_t>(qRed(colour))];
    const double g = linear[static_cast<std::size_t>(qGreen(colour))];
    const double b = linear[static_cast<std::size_t>(qBlue(colour))];
    const auto f = [](double t) {
        return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
    };
    const double x = f((0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047);
    const double y = f(0.2126 * r + 0.7152 * g + 0.0722 * b);
    const double z = f((0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883);
    return {116.0 * y - 16.0, 500.0 * (x - y), 200.0 * (y - z)};
}

// The square of CIE76's delta E: the straight distance in L*a*b*.
double distance(const Lab &p, const Lab &q)
{
    const double l = p.l - q.l, a = p.a - q.a, b = p.b - q.b;
    return l * l + a * a + b * b;
}

// The palette indexes nearest to colour, a bit each: colour 0 is what the map shows through,
// so an opaque pixel never becomes it unless it is its very colour.
unsigned nearest(const std::array<std::uint32_t, 16> &colours, QRgb colour)
{
    // A picture's pixels come in one palette, many of them alike: the palette is converted
    // once while it stays the same, and the last colour's answer is kept.
    thread_local std::array<std::uint32_t, 16> palette{};
    thread_local std::array<Lab, 16> labs{};
    thread_local bool known = false;
    thread_local QRgb lastColour = 0;
    thread_local unsigned lastFits = 0;
    if (!known || palette != colours) {
        palette = colours;
        for (std::size_t i = 0; i < colours.size(); ++i)
            labs[i] = labOf(colours[i]);
        known = true;
        lastFits = 0;
    } else if (lastFits != 0 && (lastColour & 0xFFFFFFu) == (colour & 0xFFFFFFu)) {
        return lastFits;
    }
    const Lab seen = labOf(colour);
    unsigned fits = 0;
    double best = 0;
    for (std::size_t i = 1; i < colours.size(); ++i) {
        // Colours that are the same are the same distance away, to the last bit.
        const double d = distance(labs[i], seen);
        if (fits == 0 || d < best) {
            best = d;
            fits = 0;
        }
        if (d == best)
            fits |= 1u << i;
    }
    lastColour = colour;
    lastFits = fits;
    return fits;
}

} // namespace

bool nearestWouldTake(const std::string &refusal)
{
    return refusal.find(kPartlyTransparent) != std::string::npos ||
           refusal.find(kNotInPalette) != std::string::npos;
}

std::string indexes(const QImage &image, const Fit &fit, std::vector<std::uint8_t> &out, int *mapped)
{
    if (mapped)
        *mapped = 0;
    const int width = fit.width, height = fit.height;
    if (std::string refusal = sizeRefusal(image.width(), image.height(), fit); !refusal.empty())
        return refusal;
    const bool indexed = image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono ||
                         image.format() == QImage::Format_MonoLSB;
    const QImage rgba = indexed ? QImage() : image.convertToFormat(QImage::Format_ARGB32);
    // The lines and the colour table taken once: a sheet is thousands of pixels, and a call
    // for each (with its checks) was most of the time of reading one.
    const bool bytes = image.format() == QImage::Format_Indexed8;
    const QList<QRgb> table = indexed ? image.colorTable() : QList<QRgb>();
    out.assign(static_cast<std::size_t>(width * height), 0);
    for (int y = 0; y < height; ++y) {
        const uchar *indexLine = bytes ? image.constScanLine(y) : nullptr;
        const auto *rgbaLine = indexed ? nullptr : reinterpret_cast<const QRgb *>(rgba.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            int own = -1; // the picture's palette index, when it has one
            QRgb colour;
            if (indexed) {
                own = bytes ? indexLine[x] : image.pixelIndex(x, y);
                // An index past the picture's own table is no colour (as QImage::color gives it).
                colour = own < table.size() ? table[own] : 0u;
            } else {
                colour = rgbaLine[x];
            }
            // Made only for a refusal: a picture that fits is thousands of pixels that need no words.
            const auto where = [x, y, colour] {
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " + colourOf(colour);
            };
            int alpha = qAlpha(colour);
            std::uint8_t index = 0;
            bool near = false; // Nearest gave the pixel a colour it did not have
            if (fit.match == Match::Nearest && alpha != 0 && alpha != 255) {
                near = true;
                alpha = alpha < 128 ? 0 : 255;
            }
            if (alpha != 0 && alpha != 255)
                return where() + kPartlyTransparent + "(colour 0) or opaque in one of the 16 colours of " +
                       fit.palette + " (" + fit.size + ")";
            if (alpha == 255) {
                unsigned fits = 0; // the palette indexes with this colour, a bit each
                for (std::size_t i = 0; i < fit.colours.size(); ++i)
                    if ((fit.colours[i] & 0xFFFFFFu) == (colour & 0xFFFFFFu))
                        fits |= 1u << i;
                if (fits == 0 && fit.match == Match::Nearest) {
                    fits = nearest(fit.colours, colour);
                    near = true;
                }
                if (fits == 0)
                    return where() + kNotInPalette + fit.palette + " that " + fit.subject + " is drawn in (" +
                           fit.size + ")";
                const int present = fit.present(x, y);
                if (own >= 0 && own < 16 && (fits & (1u << own)))
                    index = static_cast<std::uint8_t>(own);
                else if (fits & (1u << present))
                    index = static_cast<std::uint8_t>(present);
                else
                    while (!(fits & (1u << index)))
                        ++index;
            }
            out[static_cast<std::size_t>(y * width + x)] = index;
            if (near && mapped)
                ++*mapped;
        }
    }
    return {};
}

std::string indexes(const QImage &image, int number, const clsSprite &sprite, std::vector<std::uint8_t> &out,
                    Match match, int *mapped)
{
    Fit fit = fitOf(number, sprite);
    fit.match = match;
    return indexes(image, fit, out, mapped);
}

bool headerSize(const QByteArray &png, long long &width, long long &height)
{
    const qsizetype at = kSignature.size();
    if (png.size() < at + 8 + 13 || png.mid(at + 4, 4) != "IHDR")
        return false;
    const auto word = [&png](qsizetype from) {
        long long value = 0;
        for (qsizetype i = 0; i < 4; ++i)
            value = value << 8 | static_cast<std::uint8_t>(png[from + i]);
        return value;
    };
    width = word(at + 8);
    height = word(at + 12);
    return true;
}

std::string decode(const QByteArray &png, QImage &image)
{
    if (!png.startsWith(kSignature))
        return "is not a PNG picture";
    if (!wholeChunks(png))
        return "cannot be read: it starts as a PNG picture but is damaged or cut short";
    // A file of a few bytes may claim gigapixels; the claim is judged before any memory is
    // given to it.
    long long width = 0, height = 0;
    if (!headerSize(png, width, height))
        return "cannot be read: it starts as a PNG picture but its first part is not the picture's header";
    if (width * height > kLargestPixelCount)
        return "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels, far larger than any sprite picture or sheet";
    // Its warnings (a colour profile it dislikes, say) would reach standard error beside the
    // tool's own messages; they are held back while the picture is read.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    const bool read = image.loadFromData(png, "PNG");
    qInstallMessageHandler(previous);
    if (!read || image.isNull())
        return "cannot be read: it starts as a PNG picture but is damaged or cut short";
    return {};
}

std::string indexes(const QByteArray &png, int number, const clsSprite &sprite,
                    std::vector<std::uint8_t> &out, Match match, int *mapped)
{
    long long width = 0, height = 0;
    if (png.startsWith(kSignature) && wholeChunks(png) && headerSize(png, width, height)) {
        if (std::string refusal = sizeRefusal(width, height, fitOf(number, sprite)); !refusal.empty())
            return refusal;
    }
    QImage image;
    const std::string error = decode(png, image);
    if (!error.empty())
        return error;
    return indexes(image, number, sprite, out, match, mapped);
}

std::string readPicture(const QString &path, QByteArray &png)
{
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!InputFile::read(text(path), kLargestPicture, "a sprite picture", bytes, error))
        return "cannot be read: " + error;
    png = QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    return {};
}

std::string indexesOfFile(const QString &path, int number, const clsSprite &sprite,
                          std::vector<std::uint8_t> &out, Match match, int *mapped)
{
    QByteArray png;
    if (std::string error = readPicture(path, png); !error.empty())
        return error;
    return indexes(png, number, sprite, out, match, mapped);
}

QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

namespace
{

// Adds the picture to the files to be written; a refusal naming path when it cannot.
bool addPicture(OutputFiles &files, const QByteArray &png, const QString &path, Outcome &outcome)
{
    if (png.isEmpty()) {
        outcome = refused(path, "cannot be written: the picture cannot be encoded as PNG");
        return false;
    }
    if (!files.add(text(path), png.constData(), static_cast<std::size_t>(png.size()))) {
        outcome = refused(path, "cannot be written: " + files.error());
        return false;
    }
    return true;
}

// Renames what files holds over their names; the refusal naming the file when it fails.
Outcome commit(OutputFiles &files, int count)
{
    Outcome outcome;
    if (!files.commit())
        return refused(QString::fromStdString(files.failedPath()), "cannot be written: " + files.error());
    outcome.sprites = count;
    return outcome;
}

} // namespace

Outcome writeFile(const QByteArray &bytes, const QString &path)
{
    return writeFiles({{path, bytes}});
}

Outcome writeFiles(const std::vector<std::pair<QString, QByteArray>> &pictures)
{
    OutputFiles files;
    Outcome outcome;
    for (const auto &[path, bytes] : pictures) {
        if (!addPicture(files, bytes, path, outcome))
            return outcome;
    }
    return commit(files, static_cast<int>(pictures.size()));
}

Outcome write(const clsSprite &sprite, const QString &path)
{
    return writeFile(encode(sprite), path);
}

Outcome exportSprite(int n, const ByteReader &rom, const QString &path)
{
    return write(load(n, rom), path);
}

Outcome exportFolder(const ByteReader &rom, const QString &folder)
{
    if (!QDir().mkpath(folder))
        return refused(folder, "cannot be made as a folder");
    const QDir dir(folder);
    // Nothing takes a name until every picture is written: a full disk half-way leaves the
    // folder as it was, not a folder of empty or missing pictures.
    OutputFiles files;
    Outcome outcome;
    for (int n = 0; n < kSpriteCount; ++n) {
        if (!addPicture(files, encode(load(n, rom)), dir.filePath(fileName(n)), outcome))
            return outcome;
    }
    if (!addPicture(files, pngBytes(sheet(rom)), dir.filePath(kSheetName), outcome))
        return outcome;
    return commit(files, kSpriteCount);
}

Outcome importSprite(int n, const ByteReader &rom, const QString &path, Match colours)
{
    return importInto(n, rom, path, colours);
}

Outcome picturesIn(const QString &folder, const FolderNames &names, std::map<int, QString> &files)
{
    const QFileInfo info(folder);
    if (!info.isDir())
        return refused(folder, info.exists() ? "is not a folder" : "does not exist");
    const QDir dir(folder);
    const QRegularExpression meant(
        QStringLiteral("^%1(.*)\\.png$").arg(QRegularExpression::escape(names.prefix)),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression number(QStringLiteral("^[0-9]{%1}$").arg(names.digits));
    const auto fileOf = [&names](int n) {
        return names.prefix +
               QStringLiteral("%1.png").arg(n, names.digits, 10, QLatin1Char('0')).toStdString();
    };
    const std::string range = fileOf(names.first) + " to " + fileOf(names.last);
    for (const QString &name :
         dir.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        const QRegularExpressionMatch match = meant.match(name);
        if (!match.hasMatch())
            continue;
        const QString digits = match.captured(1);
        const int n = digits.toInt();
        if (!number.match(digits).hasMatch() || n < names.first || n > names.last)
            return refused(dir.filePath(name), std::string("is not the name of a ") + names.thing + ": " +
                                                   names.namedAs + " are named " + range);
        if (files.count(n))
            return refused(dir.filePath(name),
                           "is " + names.one(n) + " a second time (also " + text(files[n]) + ")");
        files[n] = name;
    }
    if (files.empty())
        return refused(folder, std::string("holds no ") + names.heldAs + " (" + range + ")");
    return Outcome();
}

Outcome importFolder(const ByteReader &rom, const QString &folder, Match colours)
{
    static const FolderNames names{
        "sprite-", 4, 0, kSpriteCount - 1, "sprite", "sprite pictures", "sprite pictures", [](int n) {
            return "sprite " + std::to_string(n);
        }};
    std::map<int, QString> files;
    if (Outcome refusal = picturesIn(folder, names, files); !refusal.ok())
        return refusal;
    const QDir dir(folder);
    Outcome outcome;
    for (const auto &[n, name] : files) {
        Outcome one = importInto(n, rom, dir.filePath(name), colours);
        if (!one.ok())
            return one;
        outcome.mapped += one.mapped;
        outcome.patch.add(one.patch);
        ++outcome.sprites;
    }
    return outcome;
}

} // namespace SpritePng
