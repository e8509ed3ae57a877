#pragma once

#include "records/png/SpritePng.h"
#include "records/sprites/SpriteGroupTable.h"
#include "records/sprites/clsSprite.h"
#include "rom/ByteReader.h"

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

// Sprite groupings as PNG sheets: one picture per grouping, in the grouping's palette as the
// image holds it, indexed with colour 0 transparent. A sheet holds each distinct frame once,
// as stored (never mirrored: a mirrored pointer shows the same bytes flipped), side by side
// in one row, in the order the grouping's pointers first name them.
//
// A sheet comes back in as a sprite picture does (by colour, checked against the grouping's
// palette), and only the tiles that change are written. A frame that several groupings
// share is one set of bytes: changing it in one sheet changes it for all of them. A folder
// holds group-000.png ... group-463.png; on import a byte that two frames change to two
// values (one frame in two sheets, or two frames whose bytes overlap, in one sheet or in two)
// is refused, naming both.
namespace GroupPng
{

using Colours = std::array<std::uint32_t, SpriteGroupTable::kPaletteColours>;
using Outcome = SpritePng::Outcome;

// "group-007.png".
QString fileName(int g);

// A frame at its size in the given colours, flipped left to right when mirrored; colour 0
// transparent or opaque. ARGB32.
QImage framePicture(const clsSprite &frame, const Colours &colours, bool mirrored, bool transparent);

// The frames of grouping g as the image holds them, one per distinct frame in sheet order.
std::vector<clsSprite> frames(const SpriteGrouping &grouping, const ByteReader &rom);
// The sheet of those frames: Format_Indexed8, the palette's 16 colours, colour 0 alpha 0.
QImage sheet(const std::vector<clsSprite> &frames, const Colours &colours);

// Grouping g from the image into a PNG file; refused for an unusable grouping.
Outcome exportGroup(int g, const SpriteGroupTable &table, const ByteReader &rom, const QString &path);
// Every grouping into folder (made when missing). Every grouping must be usable: otherwise
// nothing is written and the first that is not is named.
Outcome exportFolder(const SpriteGroupTable &table, const ByteReader &rom, const QString &folder);

// The frames' colour indexes a sheet holds for grouping g, checked against its size and its
// palette (in present: the frames now, for colours two indexes share). The reason otherwise.
// With Match::Nearest a colour outside the palette becomes its nearest colour there, as for a
// sprite picture; mapped, when given, counts those pixels.
std::string indexes(const QImage &sheet, const SpriteGrouping &grouping, const Colours &colours,
                    const std::vector<clsSprite> &present, std::vector<std::uint8_t> &out,
                    SpritePng::Match match = SpritePng::Match::Exact, int *mapped = nullptr);
// The patch that makes the image (read through rom) hold grouping's frames (in sheet order):
// the tiles that change. Frames whose bytes overlap (pointers less than a frame apart) are
// one set of bytes: where two frames change one byte to two values the frames are refused,
// naming both, and the reason returned; nothing is put into out then.
std::string framesPatch(const SpriteGrouping &grouping, const std::vector<clsSprite> &frames,
                        const ByteReader &rom, Patch &out);
// The frames with a sheet's indexes painted on.
std::vector<clsSprite> painted(std::vector<clsSprite> frames, const std::vector<std::uint8_t> &indexes);

// The patch that makes grouping g's frames what the PNG file shows: only tiles that change.
Outcome importGroup(int g, const SpriteGroupTable &table, const ByteReader &rom, const QString &path,
                    SpritePng::Match match = SpritePng::Match::Exact);
// Every sheet in folder checked first, then one patch for all of them.
Outcome importFolder(const SpriteGroupTable &table, const ByteReader &rom, const QString &folder,
                     SpritePng::Match match = SpritePng::Match::Exact);

// The document steps: "Import Sprite group 7", "Import sprite groups from FOLDER".
QString importLabel(int g);
QString importLabel(const QString &folder);

} // namespace GroupPng
