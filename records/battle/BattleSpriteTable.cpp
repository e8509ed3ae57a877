/*
 * Loads the battle sprite table from the image, turns its compressed streams into pixels and back,
 * and builds patches for changed pictures and colours. One private read serves the three public
 * readers, which differ in what they keep and which streams they decode. The entries it leaves in
 * m_sprites, with stream offsets and lengths, are what the later lookups, picture and save work
 * from. Saving goes from pixels to tiles to a compressed stream, and the result is a patch for the
 * caller to apply; nothing here writes to the image. The enemy queries read the enemy records
 * directly and need no table.
 */
#include "records/battle/BattleSpriteTable.h"

#include "records/battle/Compression.h"
#include "records/kinds/EnemyRecord.h"
#include "records/sprites/SpriteGroupTable.h"
#include "records/sprites/clsTile.h"
#include "rom/BankMap.h"

#include <cstdio>

namespace
{

struct SizeCode {
    int width;  // pixels
    int height; // pixels
};
// Size codes 1-6.
constexpr SizeCode kSizes[BattleSpriteTable::kSizeCodes] = {
    {32, 32}, {64, 32}, {32, 64}, {64, 64}, {128, 64}, {128, 128},
};

// At least six digits, padded with zeros: 0xE64EE gives "0x0E64EE". The buffer also has room for a
// 64-bit long, which takes 16 digits.
std::string hex(long value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%06lX", value);
    return text;
}

// Leaves all but the number and the reason at their defaults, so such an entry has offset -1, size
// code 0 and a stream length of 0.
BattleSprite unusable(int number, std::string why)
{
    BattleSprite sprite;
    sprite.number = number;
    sprite.error = std::move(why);
    return sprite;
}

std::string named(int number)
{
    return "battle sprite " + std::to_string(number);
}

} // namespace

int BattleSprite::width() const
{
    return BattleSpriteTable::widthOf(sizeCode);
}

int BattleSprite::height() const
{
    return BattleSpriteTable::heightOf(sizeCode);
}

// Codes start at 1 and the array at 0, hence code - 1: code 5 reads kSizes[4], 128 pixels wide. A
// code outside 1-6 gives 0, which also makes the sprite's bytes() 0.
int BattleSpriteTable::widthOf(int code)
{
    return code >= 1 && code <= kSizeCodes ? kSizes[code - 1].width : 0;
}

int BattleSpriteTable::heightOf(int code)
{
    return code >= 1 && code <= kSizeCodes ? kSizes[code - 1].height : 0;
}

// A code outside 1-6 gives "0 x 0", as both lookups return 0.
std::string BattleSpriteTable::sizeName(int code)
{
    return std::to_string(widthOf(code)) + " x " + std::to_string(heightOf(code));
}

// The separator goes before a size, so code 1 gets none, codes 2 to 5 get a comma and code 6 gets
// " or ".
std::string BattleSpriteTable::sizeList()
{
    std::string list;
    for (int code = 1; code <= kSizeCodes; ++code)
        list += (code == 1 ? "" : code == kSizeCodes ? " or " : ", ") + sizeName(code);
    return list;
}

BattleSpriteTable BattleSpriteTable::read(const ByteReader &rom, long end)
{
    return read(rom, end, Reading{});
}

// The streams are still decoded, since decoding is what finds their lengths; the bytes are then
// dropped.
BattleSpriteTable BattleSpriteTable::readStreams(const ByteReader &rom, long end)
{
    Reading what;
    what.palettes = false;
    what.pictures = false;
    return read(rom, end, what);
}

// Entries outside the range still get their pointer, size code and offset, but carry an error, so
// ok() is false for them and the stream queries pass over them.
BattleSpriteTable BattleSpriteTable::readStreamsAround(const ByteReader &rom, long first, long last, long end)
{
    Reading what;
    what.palettes = false;
    what.pictures = false;
    what.first = first;
    what.last = last;
    return read(rom, end, what);
}

// Adds exactly one entry per number, in order, whatever goes wrong with it. sprite() depends on
// this when it takes number - 1 as the index.
BattleSpriteTable BattleSpriteTable::read(const ByteReader &rom, long end, const Reading &what)
{
    BattleSpriteTable table;
    // The palettes lie after the table, so an image can hold the table and still end before them;
    // they then stay all zero, as they do when not asked for.
    if (what.palettes && end >= kPalettesEnd) {
        for (int p = 0; p < kPaletteCount; ++p)
            for (int i = 0; i < kPaletteColours; ++i) {
                // Two bytes a colour, low byte first: colour 2 of palette 1 is 1 * 16 + 2 = 18
                // colours in, at 0x0E6714 + 36 = 0x0E6738.
                const long at = kPalettes + 2 * (p * kPaletteColours + i);
                table.m_palettes[static_cast<std::size_t>(p)][static_cast<std::size_t>(i)] =
                    static_cast<std::uint16_t>(rom(at) | rom(at + 1) << 8);
            }
    }
    table.m_sprites.reserve(kCount);
    // With the table cut short no entry is read, but all 110 are still added as unusable, so
    // callers find a reason under each number.
    if (end < kTableEnd) {
        for (int n = 1; n <= kCount; ++n)
            table.m_sprites.push_back(unusable(n, named(n) + ": the image ends at " + hex(end) +
                                                      ", before the battle sprite table (" + hex(kTable) +
                                                      " to " + hex(kTableEnd) + ")"));
        return table;
    }
    for (int n = 1; n <= kCount; ++n) {
        const long at = kTable + static_cast<long>(kEntrySize) * (n - 1);
        BattleSprite sprite;
        sprite.number = n;
        // From the highest byte down, because the pointer is stored low byte first: EE 64 CE 00
        // becomes 0x00CE64EE.
        for (int k = 3; k >= 0; --k)
            sprite.pointer = sprite.pointer << 8 | rom(at + k);
        sprite.sizeCode = rom(at + 4);
        const auto offset = BankMap::fileOffset(sprite.pointer, end);
        if (!offset) {
            table.m_sprites.push_back(
                unusable(n, named(n) + ": its pointer (entry at " + hex(at) +
                                ") maps to no byte of the image: " + BankMap::whyNot(sprite.pointer, end)));
            continue;
        }
        sprite.offset = *offset;
        // Must come before the range test and the decoding, both of which need bytes(), and that
        // is 0 for an unknown code.
        if (sprite.sizeCode < 1 || sprite.sizeCode > kSizeCodes) {
            sprite.error = named(n) + ": size code " + std::to_string(sprite.sizeCode) + " (entry at " +
                           hex(at) + ") is none of 1-6 (" + sizeList() + " pixels)";
            table.m_sprites.push_back(sprite);
            continue;
        }
        // The stream's length is not known before decoding, so its upper bound stands in. A 32 x
        // 32 sprite gives 512 bytes, so its stream takes at most 3 * 512 + 1 = 1537; if it starts
        // 1537 or more bytes before first, it cannot reach it. The default range lets the other
        // readers' streams through.
        if (sprite.offset >= what.last || sprite.offset + longestStream(sprite.bytes()) <= what.first) {
            sprite.error = named(n) + ": not read";
            table.m_sprites.push_back(sprite);
            continue;
        }
        Compression::Decoded stream =
            Compression::decode(rom, sprite.offset, end, static_cast<std::size_t>(sprite.bytes()));
        if (!stream.ok()) {
            sprite.error = named(n) + " (" + sizeName(sprite.sizeCode) + ", stream at " + hex(sprite.offset) +
                           "): " + stream.error;
        } else {
            // Set only after a full decode, so a sprite whose stream failed keeps length 0. save
            // takes this length as the room for a new stream.
            sprite.streamLength = stream.length;
            if (what.pictures)
                sprite.graphics = std::move(stream.bytes);
        }
        table.m_sprites.push_back(sprite);
    }
    return table;
}

// The reference points into the table, or to one shared entry with number 0 for a number out of
// range. A default-constructed table has no entries, so there it gives that shared entry for any
// number.
const BattleSprite &BattleSpriteTable::sprite(int number) const
{
    static const BattleSprite none = unusable(0, "there is no such battle sprite (they are 1 to 110)");
    if (number < 1 || number > static_cast<int>(m_sprites.size()))
        return none;
    return m_sprites[static_cast<std::size_t>(number - 1)];
}

// palette() looks up with at(), so a p outside 0-31 throws std::out_of_range.
std::array<std::uint32_t, BattleSpriteTable::kPaletteColours> BattleSpriteTable::colours(int p) const
{
    std::array<std::uint32_t, kPaletteColours> out{};
    const Palette &stored = palette(p);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = SpriteGroupTable::rgbOf(stored[i]);
    return out;
}

// Pixels start as 0, so graphics that end early leave the rest in colour 0, and a last partial
// tile is ignored. Width must be at least 32, since the block position is found by dividing by the
// blocks in a row.
std::vector<std::uint8_t> BattleSpriteTable::pixelsOf(const std::vector<std::uint8_t> &graphics, int width,
                                                      int height)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height), 0);
    const int blocksWide = width / kBlock;
    for (std::size_t first = 0; first + clsTile::kSize <= graphics.size(); first += clsTile::kSize) {
        const int tile = static_cast<int>(first / clsTile::kSize);
        // Tiles run through one 32 x 32 block before the next. In a picture 64 wide, tile 21 is
        // tile 5 of block 1: left is 32 + 8 = 40 and top is 0 + 8 = 8.
        const int block = tile / 16, within = tile % 16;
        const int left = (block % blocksWide) * kBlock + (within % 4) * 8;
        const int top = (block / blocksWide) * kBlock + (within / 4) * 8;
        if (top >= height)
            break;
        // An ordinary 4-bit tile: the rows of planes 0 and 1 interleaved in its first 16
        // bytes, those of planes 2 and 3 in the next 16, the left pixel in each byte's top bit.
        const std::uint8_t *tileBytes = graphics.data() + first;
        for (int y = 0; y < 8; ++y) {
            const unsigned p0 = tileBytes[2 * y], p1 = tileBytes[2 * y + 1], p2 = tileBytes[16 + 2 * y],
                           p3 = tileBytes[17 + 2 * y];
            std::uint8_t *row = pixels.data() + static_cast<std::size_t>((top + y) * width + left);
            for (int x = 0; x < 8; ++x) {
                const int bit = 7 - x;
                // Plane 0 gives the lowest bit of the colour and plane 3 the highest: bits 1, 0,
                // 1, 1 from planes 0 to 3 make 1 + 4 + 8 = 13.
                row[x] = static_cast<std::uint8_t>((p0 >> bit & 1) | (p1 >> bit & 1) << 1 |
                                                   (p2 >> bit & 1) << 2 | (p3 >> bit & 1) << 3);
            }
        }
    }
    return pixels;
}

// The inverse of pixelsOf for whole-block pictures, visiting tiles in the same order. Sides that
// are not multiples of 32, or a pixel count that does not match them, give an empty result.
std::vector<std::uint8_t> BattleSpriteTable::graphicsOf(const std::vector<std::uint8_t> &pixels, int width,
                                                        int height)
{
    std::vector<std::uint8_t> graphics;
    if (width % kBlock || height % kBlock || pixels.size() != static_cast<std::size_t>(width * height))
        return graphics;
    // Four bits a pixel, so two pixels fill a byte: 32 x 32 is 1024 pixels and 512 bytes.
    graphics.assign(pixels.size() / 2, 0);
    const int blocksWide = width / kBlock, blocks = blocksWide * (height / kBlock);
    for (int tile = 0; tile < blocks * 16; ++tile) {
        const int block = tile / 16, within = tile % 16;
        const int left = (block % blocksWide) * kBlock + (within % 4) * 8;
        const int top = (block / blocksWide) * kBlock + (within / 4) * 8;
        // The planes' rows as pixelsOf reads them: planes 0 and 1 interleaved in the tile's
        // first 16 bytes, 2 and 3 in the next 16, the left pixel in each byte's top bit.
        std::uint8_t *tileBytes = graphics.data() + static_cast<std::size_t>(tile) * clsTile::kSize;
        for (int y = 0; y < 8; ++y) {
            const std::uint8_t *row = pixels.data() + static_cast<std::size_t>((top + y) * width + left);
            unsigned p0 = 0, p1 = 0, p2 = 0, p3 = 0;
            for (int x = 0; x < 8; ++x) {
                const unsigned pixel = row[x];
                // Shifting left once per pixel leaves the leftmost in bit 7 after eight steps.
                // Bits of a pixel above the lowest four are dropped, which is why save refuses
                // colours past 15 first.
                p0 = p0 << 1 | (pixel & 1);
                p1 = p1 << 1 | (pixel >> 1 & 1);
                p2 = p2 << 1 | (pixel >> 2 & 1);
                p3 = p3 << 1 | (pixel >> 3 & 1);
            }
            tileBytes[2 * y] = static_cast<std::uint8_t>(p0);
            tileBytes[2 * y + 1] = static_cast<std::uint8_t>(p1);
            tileBytes[16 + 2 * y] = static_cast<std::uint8_t>(p2);
            tileBytes[17 + 2 * y] = static_cast<std::uint8_t>(p3);
        }
    }
    return graphics;
}

// Decodes again from rom, using the offset and size code found when the table was read. It
// therefore shows edits made to the stream since then, but not a changed pointer or size code.
BattlePicture BattleSpriteTable::picture(int number, const ByteReader &rom, long end) const
{
    BattlePicture picture;
    picture.number = number;
    const BattleSprite &entry = sprite(number);
    if (!entry.ok()) {
        picture.error = entry.error;
        return picture;
    }
    const Compression::Decoded stream =
        Compression::decode(rom, entry.offset, end, static_cast<std::size_t>(entry.bytes()));
    if (!stream.ok()) {
        // The image changed since the table was read.
        picture.error = named(number) + ": " + stream.error;
        return picture;
    }
    picture.width = entry.width();
    picture.height = entry.height();
    picture.pixels = pixelsOf(stream.bytes, picture.width, picture.height);
    return picture;
}

BattlePicture BattleSpriteTable::pictureAsRead(int number) const
{
    BattlePicture picture;
    picture.number = number;
    const BattleSprite &entry = sprite(number);
    // A usable sprite has at least 512 bytes to give, so the empty graphics left by readStreams or
    // readStreamsAround cannot pass this test.
    if (!entry.ok() || entry.graphics.size() != static_cast<std::size_t>(entry.bytes())) {
        picture.error =
            entry.ok() ? named(number) + ": the table was read without its pictures" : entry.error;
        return picture;
    }
    picture.width = entry.width();
    picture.height = entry.height();
    picture.pixels = pixelsOf(entry.graphics, picture.width, picture.height);
    return picture;
}

// The checks run in order: present picture, pixel count, colours, unchanged picture, length, then
// overlap. A refusal returns with error set and an empty patch.
BattleSpriteTable::Save BattleSpriteTable::save(int number, const std::vector<std::uint8_t> &pixels,
                                                const ByteReader &rom, long end) const
{
    Save out;
    // Read from the image as it is now, not from the graphics kept in the table, so the test for
    // an unchanged picture below compares with what a write would replace.
    const BattlePicture present = picture(number, rom, end);
    if (!present.ok()) {
        out.error = present.error;
        return out;
    }
    // A matching count also means graphicsOf will accept the pixels, as width and height come from
    // the same picture.
    if (pixels.size() != present.pixels.size()) {
        out.error = named(number) + " is " + sizeName(sprite(number).sizeCode) + " pixels (" +
                    std::to_string(present.pixels.size()) + "), not " + std::to_string(pixels.size());
        return out;
    }
    for (const std::uint8_t p : pixels)
        if (p > 15) {
            out.error =
                named(number) + ": a pixel of colour " + std::to_string(p) + ", past the 16 of a palette";
            return out;
        }
    if (pixels == present.pixels)
        return out; // the picture the image holds: nothing to write
    const BattleSprite &entry = sprite(number);
    const std::vector<std::uint8_t> stream =
        Compression::encode(graphicsOf(pixels, present.width, present.height));
    const long length = static_cast<long>(stream.size());
    // An equal length still fits. The limit is the length measured when the table was read, so the
    // table should be read again after a save that shortens the stream, or the old length still
    // counts as room.
    if (length > entry.streamLength) {
        out.error = "the picture of " + named(number) + " compresses to " + std::to_string(length) +
                    " bytes, " + std::to_string(length - entry.streamLength) +
                    (length - entry.streamLength == 1 ? " byte" : " bytes") + " too long for the " +
                    std::to_string(entry.streamLength) + " bytes its stream has";
        return out;
    }
    // Another sprite's stream that shares these bytes (and is not this very stream) would
    // change with them.
    for (const BattleSprite &other : m_sprites) {
        if (!other.ok() || other.number == number ||
            (other.offset == entry.offset && other.sizeCode == entry.sizeCode))
            continue;
        // Both ranges exclude their end: a new stream of 20 bytes at offset 100 covers 100 to 119
        // and does not touch one starting at 120. The new length is used, not the old, because
        // bytes past it are not written.
        if (other.offset < entry.offset + length && entry.offset < other.offset + other.streamLength) {
            out.error = "the stream of " + named(number) + " at " + hex(entry.offset) +
                        " shares bytes with that of " + named(other.number) + " at " + hex(other.offset) +
                        ", which would change with it";
            return out;
        }
    }
    // Only the bytes that differ; those after the new stream stay as they were.
    for (long k = 0; k < length;) {
        if (rom(entry.offset + k) == stream[static_cast<std::size_t>(k)]) {
            ++k;
            continue;
        }
        // Gathers neighbouring differences into one piece: if bytes 3, 4 and 7 differ, the patch
        // gets one piece for 3 to 4 and another for 7.
        long last = k;
        while (last < length && rom(entry.offset + last) != stream[static_cast<std::size_t>(last)])
            ++last;
        out.patch.add(static_cast<std::uint32_t>(entry.offset + k), stream.data() + k,
                      static_cast<std::size_t>(last - k));
        k = last;
    }
    // The length of the whole new stream, not of the patch: 200 bytes with 3 changed reports 200.
    out.streamBytes = length;
    return out;
}

// The range must fit in a single stream, so one that runs from a stream into its neighbour gives
// false even if both are usable. On a table from readStreamsAround, streams that were not read do
// not count.
bool BattleSpriteTable::insideStream(long offset, long count) const
{
    for (const BattleSprite &s : m_sprites)
        if (s.ok() && offset >= s.offset && offset + count <= s.offset + s.streamLength)
            return true;
    return false;
}

// Several numbers come back when sprites share a stream. The order is ascending because m_sprites
// is kept in number order.
std::vector<int> BattleSpriteTable::streamsAt(long offset) const
{
    std::vector<int> numbers;
    for (const BattleSprite &s : m_sprites)
        if (s.ok() && offset >= s.offset && offset < s.offset + s.streamLength)
            numbers.push_back(s.number);
    return numbers;
}

namespace
{

// An enemy's battle sprite as the image holds it, read over the width its row gives.
long battleSpriteOf(int enemy, const ByteReader &rom)
{
    constexpr const RecordField &field = EnemyRecord::kFields["battle_sprite"];
    const long at = EnemyRecord::offsetOf(enemy) + field.offset;
    long value = 0;
    // Starts at the field's last byte because the value is stored low byte first: 05 00 gives 5.
    for (int i = field.width - 1; i >= 0; --i)
        value = value << 8 | rom(at + i);
    return value;
}

} // namespace

// The index is the sprite number itself, with 0 for enemies without a picture, hence 111 lists. An
// enemy whose number is above 110 appears in none of them.
std::array<std::vector<int>, BattleSpriteTable::kCount + 1>
BattleSpriteTable::enemiesBySprite(const ByteReader &rom)
{
    std::array<std::vector<int>, kCount + 1> users;
    for (int k = 0; k < EnemyRecord::kCount; ++k) {
        const long number = battleSpriteOf(k, rom);
        if (number >= 0 && number <= kCount)
            users[static_cast<std::size_t>(number)].push_back(k);
    }
    return users;
}

// Compares without a range check, so it also finds enemies with a number above 110, which
// enemiesBySprite leaves out.
std::vector<int> BattleSpriteTable::enemiesUsing(int number, const ByteReader &rom)
{
    std::vector<int> enemies;
    for (int k = 0; k < EnemyRecord::kCount; ++k) {
        if (battleSpriteOf(k, rom) == number)
            enemies.push_back(k);
    }
    return enemies;
}

std::array<int, BattleSpriteTable::kCount + 1> BattleSpriteTable::firstEnemies(const ByteReader &rom)
{
    std::array<int, kCount + 1> first;
    first.fill(-1);
    // Runs from the last enemy down so that the lowest one is written last and stays: if enemies 3
    // and 7 share a sprite, 7 is stored first and 3 replaces it.
    for (int k = EnemyRecord::kCount - 1; k >= 0; --k) {
        const long number = battleSpriteOf(k, rom);
        if (number >= 0 && number <= kCount)
            first[static_cast<std::size_t>(number)] = k;
    }
    return first;
}

// The caller must keep palette within 0-31 and index within 0-15, as the offset is computed from
// them directly. The low byte goes first, to match read: 0x7C1F is stored as 1F 7C.
Patch BattleSpriteTable::colourPatch(int palette, int index, std::uint16_t bgr)
{
    Patch patch;
    const std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(bgr & 0xFF),
                                             static_cast<std::uint8_t>(bgr >> 8)};
    patch.add(static_cast<std::uint32_t>(kPalettes + 2 * (palette * kPaletteColours + index)), bytes);
    return patch;
}

// True when the range shares at least one byte with the palettes. One that stops just before
// 0x0E6714 or starts at 0x0E6B14 does not.
bool BattleSpriteTable::touchesPalettes(long offset, long count)
{
    return offset < kPalettesEnd && kPalettes < offset + count;
}
