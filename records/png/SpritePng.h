#pragma once

#include "records/sprites/clsSprite.h"
#include "rom/ByteReader.h"
#include "rom/Outcome.h"
#include "rom/Patch.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Sprites as PNG pictures, for pixel-art programs: one sprite to a picture of its size in
// pixels (one picture pixel per sprite pixel), indexed with its palette's 16 colours in
// order and colour 0 transparent, as the game draws it over the map.
//
// A picture comes back in by its colours, not by its palette indexes, so a program that
// re-orders the palette or saves the picture as RGB(A) gives the same sprite. A fully
// transparent pixel is colour 0. Where a palette holds one colour twice (palette 3 has the
// same white as colours 12 and 14) the colour alone cannot tell them apart; then an indexed
// picture's own index decides when it is one of them, else the pixel keeps the index it has,
// else the lower index is taken. So an exported picture always comes back unchanged.
//
// A folder of sprites holds sprite-0000.png ... sprite-1143.png (and a sheet of them all,
// for looking at). On import every other file is ignored, but a name that looks meant for a
// sprite and is not one (sprite-18.png, sprite-2000.png) is refused rather than skipped, and
// so is a sprite's name held by something that is not a picture file (a folder, a link to
// nothing, a pipe).
//
// Pictures are read as every outside file is (rom/InputFile: never waited for, never larger
// than kLargestPicture) and written as every output is (rom/OutputFiles: whole or not at
// all, a link replaced rather than written through, never over an image open for editing).
namespace SpritePng
{

// What an export or an import hands back. A refusal names the file it is about; nothing is
// to be written then.
// A transfer's outcome (the program's one shape for a file operation), with what it did.
struct Outcome : ::Outcome {
    Patch patch;      // import: the tiles the pictures change (empty when they match the image)
    int sprites = 0;  // sprites written (export) or read (import)
    int mapped = 0;   // import with Match::Nearest: pixels given the nearest palette colour
    std::string file; // the file a refusal is about
};

// The largest picture file that is read. The largest sprite's PNG is a few kilobytes and a
// grouping's sheet not much more; this leaves room for what drawing programs add (colour
// profiles, comments) and refuses anything larger before reading it.
constexpr std::uint64_t kLargestPicture = 4u << 20;
// The most pixels a picture's header may claim before it is decoded: far more than any
// sprite or sheet, far less than a decoder would need memory for.
constexpr long long kLargestPixelCount = 4096LL * 4096;

// "sprite-0018.png": the name of sprite n's picture in a folder.
QString fileName(int n);
// The sheet of every sprite that an export of the folder adds.
extern const QString kSheetName;

// Sprite n (0..1143) as the image holds it. Fills the sprite table first if it is not yet.
clsSprite load(int n, const ByteReader &rom);

// The sprite at its size: Format_Indexed8, the 16 colours of its palette in order, colour 0
// with alpha 0.
QImage picture(const clsSprite &sprite);
// The picture as the bytes of a PNG file (colour type 3, the palette and its transparency).
QByteArray encode(const clsSprite &sprite);
// Every sprite in number order, in rows of 32 cells the size of the largest sprite, on a
// transparent background. ARGB32.
QImage sheet(const ByteReader &rom);

// How a picture's colours become the palette's. Exact: each pixel is one of the 16 colours
// or fully transparent, and anything else is refused. Nearest, when asked for: a colour the
// palette has not becomes the palette colour nearest to it as people see colours (the
// distance in CIE L*a*b*, CIE76's delta E), never colour 0, which the game draws transparent; a pixel at
// least half transparent is colour 0, one more opaque is taken as opaque. Exact colours are taken as Exact
// takes them.
enum class Match { Exact, Nearest };
// Whether a refusal of indexes() is about a colour, one that Match::Nearest would take.
bool nearestWouldTake(const std::string &refusal);

// The sprite's colour indexes (row by row) for picture, which must be the sprite's size with
// every pixel one of its palette's colours or fully transparent (or, with Nearest, any
// colour). Otherwise the reason, naming the first pixel that does not fit, its colour and
// the size of sprite `number`. mapped, when given, counts the pixels Nearest changed.
std::string indexes(const QImage &picture, int number, const clsSprite &sprite,
                    std::vector<std::uint8_t> &out, Match match = Match::Exact, int *mapped = nullptr);
// The same for a PNG file's bytes; refused when they are not a PNG picture. The size its
// header gives is checked before the picture is decoded.
std::string indexes(const QByteArray &png, int number, const clsSprite &sprite,
                    std::vector<std::uint8_t> &out, Match match = Match::Exact, int *mapped = nullptr);
// The same for the PNG file at path.
std::string indexesOfFile(const QString &path, int number, const clsSprite &sprite,
                          std::vector<std::uint8_t> &out, Match match = Match::Exact, int *mapped = nullptr);
// The bytes of the picture file at path; the reason ("cannot be read: ...") otherwise.
std::string readPicture(const QString &path, QByteArray &png);
// The size a PNG file's header (its first chunk) gives; false when it has none.
bool headerSize(const QByteArray &png, long long &width, long long &height);

// What a picture is checked against: its size, 16 colours and the indexes the pixels hold
// now, with the words the refusals use ("palette 3", "sprite 18", "sprite 18 is 16 x 24
// pixels", "2 x 3 tiles").
struct Fit {
    int width = 0;
    int height = 0;
    std::array<std::uint32_t, 16> colours{}; // 0xFFRRGGBB
    std::function<std::uint8_t(int x, int y)> present;
    std::string palette;
    std::string subject;
    std::string size;
    std::string shape;
    Match match = Match::Exact;
};
// The colour indexes (row by row) of a picture that fits, by the rules above; otherwise the
// reason, naming the first pixel that does not fit.
std::string indexes(const QImage &picture, const Fit &fit, std::vector<std::uint8_t> &out,
                    int *mapped = nullptr);
// A PNG file's bytes as a picture; the reason when they are not a whole PNG picture, or when
// its header claims more than kLargestPixelCount pixels.
std::string decode(const QByteArray &png, QImage &picture);
// The tiles of sprite whose bytes differ from what the image holds at their place.
Patch changedTiles(const clsSprite &sprite, const ByteReader &rom);
// Writes the bytes as the file at path (replacing one that is there).
Outcome writeFile(const QByteArray &bytes, const QString &path);
// Every file (path, bytes) as one set: no file takes its name unless all are written.
// sprites in the outcome is the number of files.
Outcome writeFiles(const std::vector<std::pair<QString, QByteArray>> &files);
// The picture as the bytes of a PNG file; empty when it cannot be encoded.
QByteArray pngBytes(const QImage &picture);

// Writes the sprite as a PNG file (replacing one that is there).
Outcome write(const clsSprite &sprite, const QString &path);

// Sprite n from the image into a PNG file.
Outcome exportSprite(int n, const ByteReader &rom, const QString &path);
// Every sprite into folder (made when missing) as sprite-NNNN.png, and the sheet; each file
// takes its name only when all of them are written.
Outcome exportFolder(const ByteReader &rom, const QString &folder);

// The patch that makes sprite n what the PNG file shows: only the tiles that change.
Outcome importSprite(int n, const ByteReader &rom, const QString &path, Match match = Match::Exact);
// Every sprite picture in folder checked first, then one patch for all of them; refused as a
// whole, naming the file, when one does not fit (or the folder holds none).
Outcome importFolder(const ByteReader &rom, const QString &folder, Match match = Match::Exact);

// How the pictures of one kind are named in a folder: PREFIX, a number of `digits` digits
// from first to last, ".png" (in any case).
struct FolderNames {
    const char *prefix;             // "sprite-"
    int digits;                     // 4
    int first;                      // 0
    int last;                       // 1143
    const char *thing;              // what one is: "sprite"
    const char *namedAs;            // "sprite pictures" (are named ...)
    const char *heldAs;             // "sprite pictures" (the folder holds no ...)
    std::string (*one)(int number); // "sprite 18", as a refusal names one twice
};
// The pictures folder holds, by number. Every entry whose name the prefix begins and ".png"
// ends is meant as one, not only the files: a folder, a link to nothing or a pipe with a
// picture's name is refused when it is read, never skipped. A name with no number of the
// kind, a number twice, and a folder that holds none are refused (the outcome, naming the
// file); other files are the user's and are left alone.
Outcome picturesIn(const QString &folder, const FolderNames &names, std::map<int, QString> &files);

// The name of the document step an import is written as: "Import Sprite 18", "Import sprites
// from FOLDER" (the folder's own name, without the path to it).
QString importLabel(int n);
QString importLabel(const QString &folder);

} // namespace SpritePng
