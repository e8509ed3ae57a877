#pragma once

#include "records/battle/BattleSpriteTable.h"
#include "records/png/SpritePng.h"
#include "rom/ByteReader.h"

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <string>

// Battle sprites as PNG pictures: one indexed picture per sprite at its size, in a battle
// palette as the image holds it, colour 0 transparent. By default the palette is that of
// the first enemy (as the enemy window numbers them) whose battle sprite it is; a sprite no
// enemy uses is drawn in palette 0. A folder holds battle-sprite-001.png ...
// battle-sprite-110.png.
//
// A picture comes back in as the overworld pictures do (by colour, checked against the same
// palette), is compressed by the program's own compressor and written over the old stream;
// one that does not fit there is refused as Save is, saying by how many bytes.
namespace BattlePng
{

using Colours = std::array<std::uint32_t, BattleSpriteTable::kPaletteColours>;
using Outcome = SpritePng::Outcome;
// No palette given: the first enemy's.
constexpr int kEnemysPalette = -1;

// "battle-sprite-012.png".
QString fileName(int number);

// The palette sprite number is drawn in: given (0-31), or the first enemy's; the reason
// when there is none (a given number past 31, or a first enemy's palette past the 32).
std::string paletteOf(int number, int given, const ByteReader &rom, int &palette);
// The same with the first enemy that uses the sprite known (-1: none does).
std::string paletteOf(int number, int given, int firstEnemy, const ByteReader &rom, int &palette);

// The picture: Format_Indexed8, the 16 colours in order, colour 0 with alpha 0.
QImage picture(const BattlePicture &picture, const Colours &colours);

// Sprite number (1-110) into a PNG file.
Outcome exportSprite(int number, const BattleSpriteTable &table, const ByteReader &rom, long end,
                     const QString &path, int palette = kEnemysPalette);
// Every sprite into folder (made when missing), written as one set. Every sprite must be
// usable: otherwise nothing is written and the first that is not is named.
Outcome exportFolder(const BattleSpriteTable &table, const ByteReader &rom, long end, const QString &folder,
                     int palette = kEnemysPalette);

// The colour indexes a picture holds for sprite number, checked against its size (naming
// the six sizes when it has another) and the palette's colours; the reason otherwise.
std::string indexes(const QImage &image, const BattlePicture &present, const Colours &colours, int palette,
                    std::vector<std::uint8_t> &out, SpritePng::Match match, int *mapped);

// The patch that makes sprite number what the PNG file shows, written in place.
Outcome importSprite(int number, const BattleSpriteTable &table, const ByteReader &rom, long end,
                     const QString &path, int palette = kEnemysPalette,
                     SpritePng::Match match = SpritePng::Match::Exact);
// Every battle-sprite-NNN.png in folder checked and compressed first, then one patch for all
// of them; refused as a whole, naming the file, when one does not fit.
Outcome importFolder(const BattleSpriteTable &table, const ByteReader &rom, long end, const QString &folder,
                     int palette = kEnemysPalette, SpritePng::Match match = SpritePng::Match::Exact);

// The document steps: "Import Battle sprite 12", "Import battle sprites from FOLDER".
QString importLabel(int number);
QString importLabel(const QString &folder);

} // namespace BattlePng
