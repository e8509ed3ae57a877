#include "tools/SampleRom.h"

#include "records/battle/BattleSpriteTable.h"
#include "records/battle/Compression.h"
#include "records/kinds/EnemyRecord.h"
#include "records/kinds/ItemRecord.h"
#include "records/kinds/PsiNameTable.h"
#include "records/kinds/ReachedList.h"
#include "records/kinds/RecordKinds.h"
#include "records/kinds/RecordRules.h"
#include "records/kinds/game/GameKinds.h"
#include "records/patches/Checksum.h"
#include "records/sprites/SpriteGroupTable.h"
#include "records/sprites/clsSprite.h"
#include "records/sprites/mdSprite.h"
#include "rom/ASCIIControl.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace
{

constexpr std::size_t kSpriteStart = 0x110200;
constexpr std::size_t kSpriteEnd = 0x1547C0;

// A small, fixed generator so every build makes the same image for a seed.
struct Noise {
    // Must not be zero: shifts and exclusive ors of zero give zero, and the generator would never
    // leave it.
    std::uint32_t state;
    std::uint8_t next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The step is a 32-bit xorshift, and its top byte is what is handed out.
        return static_cast<std::uint8_t>(state >> 24);
    }
};

// fillItems takes a name by k % 16 and a number by k / 16 + 1, so the names repeat but the pairs
// do not: 1 is "Pencil 1" and 17 is "Pencil 2".
const std::array<const char *, 16> kThings = {"Cookie", "Pencil", "Lantern", "Ribbon", "Marble", "Compass",
                                              "Teapot", "Button", "Feather", "Pebble", "Kazoo",  "Yo yo",
                                              "Candle", "Mitten", "Rocket",  "Donut"};
// Ten moods and 23 critters have no common divisor, so taking both by the enemy's number gives
// each of the 230 enemies a different pair. Changing either count can bring duplicates.
const std::array<const char *, 10> kMoods = {"Grumpy", "Sleepy", "Jolly",  "Shifty", "Wobbly",
                                             "Fancy",  "Dizzy",  "Sneaky", "Bouncy", "Gloomy"};
const std::array<const char *, 23> kCritters = {
    "Otter", "Newt", "Badger", "Moth",  "Toad", "Crab",  "Gecko", "Heron", "Lemur",  "Snail", "Wasp", "Yak",
    "Bison", "Eel",  "Ferret", "Goose", "Ibis", "Koala", "Mole",  "Owl",   "Puffin", "Quail", "Robot"};
// fillPsi indexes this list directly with 0 to 16, so its size must stay in step with that loop.
const std::array<const char *, 17> kPowers = {"Glow",   "Spark",  "Drizzle", "Frost",   "Zap",   "Shine",
                                              "Comet",  "Mend",   "Soothe",  "Shelter", "Brace", "Boost",
                                              "Dazzle", "Drowse", "Pull",    "Still",   "Leap"};

void putByte(std::vector<std::uint8_t> &image, std::size_t offset, std::uint8_t value)
{
    image.at(offset) = value;
}

void put16(std::vector<std::uint8_t> &image, std::size_t offset, unsigned value)
{
    // Low byte first, as the console's processor reads it; bits above the sixteenth are dropped.
    // put24 builds on this, so 0xC50031 is stored as 31 00 C5.
    putByte(image, offset, static_cast<std::uint8_t>(value & 0xFF));
    putByte(image, offset + 1, static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// One 8 x 8 tile of 4-bit colour indexes in the planar layout: planes 0/1 interleaved in
// bytes 0-15, planes 2/3 in bytes 16-31, bit 7 the leftmost pixel.
void putTile(std::vector<std::uint8_t> &image, std::size_t offset, const std::array<std::uint8_t, 64> &pixels)
{
    for (int y = 0; y < 8; ++y) {
        std::array<std::uint8_t, 4> planes{};
        for (int x = 0; x < 8; ++x) {
            // Bit p of the index goes to plane p. Index 5 at (7, 0) sets 0x01 in planes 0 and 2,
            // which are bytes 0 and 16 of the tile. Bits above the fourth are ignored.
            const std::uint8_t index = pixels[static_cast<std::size_t>(y * 8 + x)];
            for (int p = 0; p < 4; ++p) {
                if (index & (1 << p))
                    planes[static_cast<std::size_t>(p)] |= static_cast<std::uint8_t>(0x80 >> x);
            }
        }
        putByte(image, offset + 2 * y, planes[0]);
        putByte(image, offset + 2 * y + 1, planes[1]);
        putByte(image, offset + 16 + 2 * y, planes[2]);
        putByte(image, offset + 17 + 2 * y, planes[3]);
    }
}

void fillSprites(std::vector<std::uint8_t> &image)
{
    std::size_t tile = 0;
    // The condition admits whole tiles only, so nothing is written at or after kSpriteEnd. The
    // region holds exactly 8750 of them.
    for (std::size_t offset = kSpriteStart; offset + 32 <= kSpriteEnd; offset += 32, ++tile) {
        std::array<std::uint8_t, 64> pixels{};
        // Runs from 1 to 14 and so never equals the outline's 15. When it is 2 the body and the
        // centre have the same colour.
        const auto body = static_cast<std::uint8_t>(1 + tile % 14);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                // The distance from the nearer of the two middle columns: 3, 2, 1, 0, 0, 1, 2, 3
                // across the tile. With dy made the same way the diamond is symmetric, and its
                // centre is the four pixels where both are 0.
                const int dx = x < 4 ? 3 - x : x - 4;
                const int dy = y < 4 ? 3 - y : y - 4;
                std::uint8_t index = 0;
                if (dx + dy == 3)
                    index = 15; // outline of a diamond
                else if (dx + dy < 3)
                    index = (dx + dy == 0) ? 2 : body;
                pixels[static_cast<std::size_t>(y * 8 + x)] = index;
            }
        }
        putTile(image, offset, pixels);
    }
}

// Every sprite of the table gets a small round creature of its own colour, so stepping
// through the sprite editor shows pictures rather than noise.
void drawCreatures(std::vector<std::uint8_t> &image)
{
    // Has to run before Sprites is read, here and later in fillGroupings.
    FillSprites();
    for (int n = 0; n < kSpriteCount; ++n) {
        const SpriteEntry &entry = Sprites[static_cast<std::size_t>(n)];
        // The table's width and height count tiles, so these are pixels.
        const int w = entry.width * 8;
        const int h = entry.height * 8;
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w * h), 0);
        // An ellipse a little below the middle. For 16 x 24 pixels the centre is (7.5, 12.48) and
        // the radii are 6.72 and 9.6, so its lowest row is 22 and row 23 is left for the feet.
        const double cx = (w - 1) / 2.0, cy = h * 0.52, rx = w * 0.42, ry = h * 0.40;
        // Works for points outside the picture too, which the edge test needs when it asks about
        // the neighbours of a border pixel.
        const auto inside = [&](int x, int y) {
            const double dx = (x - cx) / rx, dy = (y - cy) / ry;
            return dx * dx + dy * dy <= 1.0;
        };
        // From 2 to 13, which keeps the body apart from the background's 0, the eyes' 1 and the
        // outline's 15.
        const auto body = static_cast<std::uint8_t>(2 + n % 12);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (!inside(x, y))
                    continue;
                // A body pixel is outline if one of its four direct neighbours lies outside the
                // ellipse.
                const bool edge =
                    !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
                pixels[static_cast<std::size_t>(y * w + x)] = edge ? 15 : body;
            }
        }
        const int eyeY = static_cast<int>(h * 0.42);
        // Each eye is a 2 x 2 block of colour 1 with its lower right pixel dark. In a sprite 16
        // pixels wide the eyes start at columns 5 and 9.
        for (const double at : {0.34, 0.62}) {
            const int eyeX = static_cast<int>(w * at);
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    if (eyeX + dx < w && eyeY + dy < h)
                        pixels[static_cast<std::size_t>((eyeY + dy) * w + eyeX + dx)] =
                            dx == 1 && dy == 1 ? 15 : 1;
        }
        // Skipping the multiples of 4 splits the line into feet: with w = 16 it runs from 4 to 11
        // and leaves 5 to 7 and 9 to 11.
        for (int x = static_cast<int>(w * 0.25); x < static_cast<int>(w * 0.75); ++x)
            if (x % 4 != 0)
                pixels[static_cast<std::size_t>((h - 1) * w + x)] = 15; // feet
        // Cuts the picture into tiles, stored row by row. In a sprite two tiles wide, r = 1 and c
        // = 1 takes the pixels from (8, 8) on and goes to tile 3, 96 bytes after the sprite's
        // address. Only these tiles are replaced; the others keep their diamonds.
        for (int r = 0; r < entry.height; ++r) {
            for (int c = 0; c < entry.width; ++c) {
                std::array<std::uint8_t, 64> tile{};
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 8; ++x)
                        tile[static_cast<std::size_t>(y * 8 + x)] =
                            pixels[static_cast<std::size_t>((r * 8 + y) * w + c * 8 + x)];
                putTile(image,
                        static_cast<std::size_t>(entry.address) +
                            32u * static_cast<std::size_t>(r * entry.width + c),
                        tile);
            }
        }
    }
}

// The HiROM address of a file offset (copier header counted).
std::uint32_t hiromOf(std::size_t offset)
{
    // The offset must be at least 0x200, or the subtraction wraps. File offset 0x110200 becomes
    // 0xD10000: bank 0xD1, address 0x0000 within it.
    return static_cast<std::uint32_t>(offset - 0x200) | 0xC00000u;
}

// A grouping table that fills the grouping data exactly: each grouping shows one or two
// sprites of the table (a pair of one size in one bank where there is one), its pointers
// laid out as the game lays its own (two a direction, down at 4, some mirrored), in one of
// the eight palettes. Every 13th shares the bytes of the one before, as some of the game's
// do; 93 of the others have sixteen pointers, and the last takes what room is
// left, so that the pointers end where the data does.
void fillGroupings(std::vector<std::uint8_t> &image)
{
    using Table = SpriteGroupTable;
    // at is where the next grouping's data goes; previous is where the last one written began, for
    // the groupings that share it.
    std::size_t at = Table::kDataStart;
    int sixteens = 0;
    std::size_t previous = 0;
    for (int g = 0; g < Table::kCount; ++g) {
        // First true at g = 12, so previous already holds a real place. Such a grouping gets a
        // table entry but takes no room in the data.
        if (g % 13 == 12) {
            put16(image, Table::kPointerTable + 4 * g, hiromOf(previous) & 0xFFFF);
            put16(image, Table::kPointerTable + 4 * g + 2, hiromOf(previous) >> 16);
            continue;
        }
        // Every tenth starts with the second sprite of the one before: frames that two
        // groupings share.
        const int first =
            (g - (g % 10 == 5 ? 1 : 0)) * (kSpriteCount - 2) / Table::kCount + (g % 10 == 5 ? 1 : 0);
        const SpriteEntry &a = Sprites[static_cast<std::size_t>(first)];
        const SpriteEntry &b = Sprites[static_cast<std::size_t>(first + 1)];
        // A grouping stores one bank for all its pointers, so a second sprite in another bank
        // could not be reached; the first then stands in for both.
        const std::uint32_t bank = hiromOf(static_cast<std::size_t>(a.address)) >> 16;
        const bool pair = b.width == a.width && b.height == a.height &&
                          hiromOf(static_cast<std::size_t>(b.address)) >> 16 == bank;
        // Clears the low four bits of the address, so that bit 0 is free for the flag the pointers
        // below carry.
        const unsigned one = hiromOf(static_cast<std::size_t>(a.address)) & 0xFFF0u;
        const unsigned two = pair ? hiromOf(static_cast<std::size_t>(b.address)) & 0xFFF0u : one;
        // Counted only for groupings that have data of their own, since the shared ones have left
        // the loop by now.
        const bool many = sixteens < 93 && g % 3 == 1;
        sixteens += many ? 1 : 0;
        // up, up; right (mirrored), right; down, down (mirrored); left, left (mirrored).
        std::vector<unsigned> pointers = {two, two | 1, one | 1, two | 1, one, one | 1, one, two};
        // The second eight repeat the first with the flag in bit 0 turned over. k reads only the
        // first eight, and the pushed value is a temporary, so it does not matter if the vector
        // moves as it grows.
        if (many)
            for (int k = 0; k < 8; ++k)
                pointers.push_back(pointers[static_cast<std::size_t>(k)] ^ 1u);
        const std::size_t place = at;
        previous = place;
        put16(image, Table::kPointerTable + 4 * g, hiromOf(place) & 0xFFFF);
        put16(image, Table::kPointerTable + 4 * g + 2, hiromOf(place) >> 16);
        // A head of nine bytes ends with the bank, and the pointers follow at two bytes each: 25
        // bytes for eight pointers, 41 for sixteen.
        putByte(image, at++, static_cast<std::uint8_t>(a.height));
        putByte(image, at++, static_cast<std::uint8_t>(a.width * 16));
        putByte(image, at++, static_cast<std::uint8_t>(g % 7));
        // 5 and 8 have no common divisor, so successive g run through all eight palettes: 0, 5, 2,
        // 7, 4, 1, 6, 3. The number sits one bit up, in bits 1 to 3.
        putByte(image, at++, static_cast<std::uint8_t>((g * 5 % 8) << 1));
        for (int k = 0; k < 4; ++k)
            putByte(image, at++, static_cast<std::uint8_t>(a.width * 4 + k));
        putByte(image, at++, static_cast<std::uint8_t>(bank));
        for (const unsigned pointer : pointers) {
            put16(image, at, pointer);
            at += 2;
        }
    }
    // The last grouping's pointers run to the end of the data: leave no stray bytes.
    while (at + 2 <= static_cast<std::size_t>(Table::kDataEnd)) {
        put16(image, at, image[at - 16] | image[at - 15] << 8);
        at += 2;
    }
}

// Eight palettes in the console's colours, after the built-in ones: 0-5 as they are, 6 and 7
// the first two darker.
void fillPalettes(std::vector<std::uint8_t> &image)
{
    for (int p = 0; p < SpriteGroupTable::kPaletteCount; ++p) {
        for (int i = 0; i < SpriteGroupTable::kPaletteColours; ++i) {
            std::uint32_t rgb =
                clsSprite::ColorTable[static_cast<std::size_t>(i)][static_cast<std::size_t>(p % 6)];
            // One shift halves all three channels, and the mask removes the bit that each channel
            // passes to the one below. Without it a red of 1 would turn into a green of 128.
            if (p >= 6)
                rgb = (rgb >> 1) & 0x7F7F7Fu;
            put16(image, static_cast<std::size_t>(SpriteGroupTable::kPalettes + 2 * (p * 16 + i)),
                  SpriteGroupTable::bgrOf(rgb));
        }
    }
}

// The battle sprites: every one a made-up creature of its own shape and size, compressed by
// the program's compressor (without copies) into streams one after another from CD:0000, the table naming
// them, and 32 palettes of made-up colours (colour 0 transparent, 1 an outline, 15 the
// eyes' shine, the rest a body's shades).
void fillBattleSprites(std::vector<std::uint8_t> &image)
{
    using Table = BattleSpriteTable;
    // Every size, the taller and the smaller ones most often, as the game has them.
    constexpr int kCodes[] = {3, 4, 1, 3, 4, 2, 3, 4, 1, 5, 3, 4, 1, 3, 6};
    std::size_t at = 0x0D0200;
    for (int n = 1; n <= Table::kCount; ++n) {
        const int code = kCodes[static_cast<std::size_t>(n) % (sizeof kCodes / sizeof kCodes[0])];
        const int w = Table::widthOf(code), h = Table::heightOf(code);
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w * h), 0);
        const double cx = (w - 1) / 2.0, cy = h * (0.5 + 0.04 * (n % 3)), rx = w * (0.30 + 0.03 * (n % 5)),
                     ry = h * (0.34 + 0.02 * (n % 4));
        const auto inside = [&](int x, int y) {
            const double dx = (x - cx) / rx, dy = (y - cy) / ry;
            return dx * dx + dy * dy <= 1.0;
        };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (!inside(x, y))
                    continue;
                const bool edge =
                    !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
                // Shades from the top left: bands of the body's colours 2-14.
                const int shade = 2 + n % 9 + (x + y) * 4 / (w + h);
                pixels[static_cast<std::size_t>(y * w + x)] = static_cast<std::uint8_t>(edge ? 1 : shade);
            }
        // Two eyes, a mouth, and feet or arms by the number.
        const int eyeY = static_cast<int>(cy - ry * 0.3), size = std::max(2, w / 16);
        for (const double side : {-0.35, 0.35}) {
            const int eyeX = static_cast<int>(cx + rx * side);
            for (int dy = 0; dy < size; ++dy)
                for (int dx = 0; dx < size; ++dx)
                    pixels[static_cast<std::size_t>((eyeY + dy) * w + eyeX + dx)] =
                        dx == 0 && dy == 0 ? 15 : 1;
        }
        const int mouthY = static_cast<int>(cy + ry * 0.35);
        for (int x = static_cast<int>(cx - rx * 0.3); x <= static_cast<int>(cx + rx * 0.3); ++x)
            pixels[static_cast<std::size_t>((mouthY + (n % 2 && x % 3 == 0 ? 1 : 0)) * w + x)] = 1;
        if (n % 2 == 0)
            for (int x = static_cast<int>(cx - rx * 0.6); x < static_cast<int>(cx + rx * 0.6); ++x)
                if (x % 6 < 3)
                    pixels[static_cast<std::size_t>((h - 2) * w + x)] = 1;

        // Stored as a simpler compressor stores them (the game's own streams are no shorter), so
        // that paint saved again by the program's compressor finds room.
        const std::vector<std::uint8_t> stream =
            Compression::encodeWithoutCopies(Table::graphicsOf(pixels, w, h));
        for (std::size_t k = 0; k < stream.size(); ++k)
            putByte(image, at + k, stream[k]);
        const long entry = Table::kTable + Table::kEntrySize * (n - 1);
        put16(image, static_cast<std::size_t>(entry), hiromOf(at) & 0xFFFF);
        put16(image, static_cast<std::size_t>(entry) + 2, hiromOf(at) >> 16);
        putByte(image, static_cast<std::size_t>(entry) + 4, static_cast<std::uint8_t>(code));
        at += stream.size();
    }
    // The streams stay clear of the table.
    if (at > static_cast<std::size_t>(Table::kTable))
        throw std::length_error("the sample's battle sprites run into their table");
    for (int p = 0; p < Table::kPaletteCount; ++p) {
        for (int i = 0; i < Table::kPaletteColours; ++i) {
            // Colour i of palette p: a hue of its own per palette, darker to lighter.
            const int hue = (p * 45 + i * 3) % 360, light = 40 + i * 13;
            const auto part = [&](int offset) {
                const int d = std::abs((hue + offset) % 360 - 180);
                return std::min(255, std::max(0, light + (d - 90) * light / 90));
            };
            std::uint32_t rgb = static_cast<std::uint32_t>(part(0)) << 16 |
                                static_cast<std::uint32_t>(part(120)) << 8 |
                                static_cast<std::uint32_t>(part(240));
            if (i == 1)
                rgb = 0x202020; // the outline
            if (i == 15)
                rgb = 0xF8F8F8; // the eyes' shine
            put16(image, static_cast<std::size_t>(Table::kPalettes + 2 * (p * 16 + i)),
                  SpriteGroupTable::bgrOf(rgb));
        }
    }
}

// A record of a kind in the image, its fields set by their rows.
class Record
{
public:
    Record(std::vector<std::uint8_t> &image, const RecordKind &kind, int number)
        : m_bytes(&image.at(static_cast<std::size_t>(kind.offsetOf(number)))), m_image(image),
          m_offset(static_cast<std::size_t>(kind.offsetOf(number)))
    {
        image.at(m_offset + static_cast<std::size_t>(kind.recordSize) - 1);
    }
    void set(const RecordField &field, std::uint32_t value) { FieldLayout::put(field, m_bytes, value); }
    // A check box's bits as they lie in `byte`, whatever the box shows of them.
    void setBits(const RecordField &field, std::uint8_t byte)
    {
        std::uint8_t &at = m_bytes[field.offset];
        at = static_cast<std::uint8_t>((at & ~field.mask) | (byte & field.mask));
    }
    void setName(const RecordField &field, const std::string &text)
    {
        SampleRom::putGameText(m_image, m_offset + static_cast<std::size_t>(field.offset),
                               static_cast<std::size_t>(field.width), text);
    }

private:
    std::uint8_t *m_bytes;
    std::vector<std::uint8_t> &m_image;
    std::size_t m_offset;
};

void fillItems(std::vector<std::uint8_t> &image)
{
    const RecordKind &kind = RecordKinds::items;
    const FieldTable &f = ItemFields::kAll;
    for (int k = kind.first; k <= kind.last; ++k) {
        Record r(image, kind, k);
        const auto n = static_cast<std::size_t>(k);
        r.setName(f["name"],
                  std::string(kThings[n % kThings.size()]) + " " + std::to_string(n / kThings.size() + 1));
        r.set(f["type"], static_cast<std::uint32_t>((k % 4) * 16 + k % 3));
        r.set(f["cost"], static_cast<std::uint32_t>((k * 37) % 2000));
        const auto flags = static_cast<std::uint8_t>((k * 13) & 0xFF);
        for (const RecordField &field : f) {
            if (field.kind == RecordField::Kind::Check)
                r.setBits(field, flags);
        }
        r.set(f["effect"], static_cast<std::uint32_t>((k * 7) % 319));
        r.set(f["strength"], static_cast<std::uint32_t>(k % 60));
        r.set(f["ep_increase"], static_cast<std::uint32_t>(k % 20));
        r.set(f["extra_power"], static_cast<std::uint32_t>(k % 30));
        r.set(f["special"], static_cast<std::uint32_t>(k % 5));
        r.set(f["help_text_address"], static_cast<std::uint32_t>(0xC50000 + k * 0x31));
    }
}

void fillStores(std::vector<std::uint8_t> &image)
{
    const RecordKind &kind = RecordKinds::stores;
    for (int s = kind.first; s <= kind.last; ++s) {
        Record r(image, kind, s);
        int slot = 0;
        for (const RecordField &field : kind.fields) {
            const int item = slot + 1 > (s % 7) + 1 ? 0 : 1 + (s * 7 + slot * 11) % 253;
            r.set(field, static_cast<std::uint32_t>(item));
            ++slot;
        }
    }
}

void fillPsi(std::vector<std::uint8_t> &image)
{
    const RecordKind &kind = RecordKinds::psiNames;
    for (int p = kind.first; p <= kind.last; ++p)
        Record(image, kind, p)
            .setName(kPsiNameFields["name"], std::string("PSI ") + kPowers[static_cast<std::size_t>(p)]);
}

void fillEnemies(std::vector<std::uint8_t> &image)
{
    const RecordKind &kind = RecordKinds::enemies;
    const FieldTable &f = EnemyRecord::kFields;
    for (int k = kind.first; k <= kind.last; ++k) {
        Record r(image, kind, k);
        const auto n = static_cast<std::size_t>(k);
        const auto u = static_cast<std::uint32_t>(k);
        r.set(f["the"], u % 2);
        r.setName(f["name"], std::string(kMoods[n % kMoods.size()]) + " " + kCritters[n % kCritters.size()]);
        r.set(f["type"], u % 3);
        r.set(f["battle_sprite"], u % 111);
        r.set(f["outside_pic"], (u * 2) % 464);
        r.set(f["hp"], 20 + u * 17);
        r.set(f["pp"], u * 3);
        r.set(f["exp"], u * u * 41);
        r.set(f["money"], u * 9);
        r.set(f["movement"], u % 24);
        r.set(f["start_text"], 0xEF0000 + u * 0x40);
        r.set(f["death_text"], 0xEF8000 + u * 0x40);
        r.set(f["palette"], u % 32);
        r.set(f["level"], 1 + u % 70);
        r.set(f["music"], u % 192);
        r.set(f["offense"], 5 + u % 200);
        // A few enemies defend above 255, as some of the game's own do.
        r.set(f["defense"], k % 46 == 45 ? 262 + u % 40 : 3 + u % 180);
        r.set(f["speed"], 2 + u % 90);
        r.set(f["guts"], u % 100);
        r.set(f["luck"], u % 40);
        r.set(f["miss_rate"], u % 16);
        r.set(f["order"], u % 4);
        const RecordField *actions[] = {&f["action_1"], &f["action_2"], &f["action_3"], &f["action_4"],
                                        &f["final_action"]};
        for (std::uint32_t a = 0; a < 5; ++a)
            r.set(*actions[a], (u * 5 + a * 61) % 319);
        const RecordField *arguments[] = {&f["argument_1"], &f["argument_2"], &f["argument_3"],
                                          &f["argument_4"]};
        for (std::uint32_t a = 0; a < 4; ++a)
            r.set(*arguments[a], (u + a) % 5);
        r.set(f["item_freq"], u % 8);
        r.set(f["item"], u % 254);
        r.set(f["status"], u % 7);
        r.set(f["death_sound"], k % 11 == 0 ? 1 : 0);
        r.set(f["max_call"], u % 4);
    }
}

// The game's other tables, every record of made-up values each field takes: numbers small
// and in range, a referred record one the image has, a text address in the script's banks;
// the lists that pointers reach laid one after another where the game keeps them, each
// pointer pointing at its own. An NPC's type chooses what bytes 13-16 hold.
void fillGameTables(std::vector<std::uint8_t> &image)
{
    const auto value = [](const RecordField &field, int k, int column) -> std::uint32_t {
        const std::uint32_t n = static_cast<std::uint32_t>(k * 7 + column * 13);
        if (field.kind == RecordField::Kind::Address)
            return 0xC50000u + static_cast<std::uint32_t>(k) * 0x2Fu + static_cast<std::uint32_t>(column);
        switch (field.list) {
        case FieldList::Item:
            return 1 + n % 253;
        case FieldList::GameEnemy:
            return 1 + n % 230;
        case FieldList::PsiNameSlot:
            return 1 + n % 17;
        case FieldList::BattleAction:
            return n % 318;
        case FieldList::OverworldSprite:
            return 1 + n % 463;
        case FieldList::BoxContents:
            return k % 3 ? 1 + n % 253 : 0x100 + n % 500; // an item, or money
        default:
            break;
        }
        const std::int64_t low = RecordRules::smallest(field);
        const std::int64_t high = std::min<std::int64_t>(RecordRules::largest(field), low + 99);
        return static_cast<std::uint32_t>(low + static_cast<std::int64_t>(n) % (high - low + 1));
    };
    for (const RecordKind *kind : GameKinds::all()) {
        if (kind->reached)
            continue;
        for (int k = kind->first; k <= kind->last; ++k) {
            Record r(image, *kind, k);
            int column = 0;
            for (const RecordField &field : kind->fields)
                r.set(field, value(field, k, column++));
        }
    }
    // The NPCs: people, boxes and objects in turn, facing one of the eight ways.
    for (int k = 0; k < GameKinds::npcConfig.count(); ++k) {
        Record r(image, GameKinds::npcConfig, k);
        constexpr FieldTable f = GameFields::kNpcFields;
        r.set(f["type"], static_cast<std::uint32_t>(1 + k % 3));
        r.set(f["direction"], static_cast<std::uint32_t>(k % 8));
        r.set(f["appearance_style"], static_cast<std::uint32_t>(k % 3));
        if (k % 3 == 1)
            r.set(f["item"], value(f["item"], k, 7));
        else
            r.set(f["text_pointer2"], value(f["text_pointer2"], k, 8));
    }
    // The experience each level takes, growing with the level; level 0 none.
    for (int k = 0; k < GameKinds::exp.count(); ++k) {
        const auto level = static_cast<std::uint32_t>(k % 100);
        Record(image, GameKinds::exp, k)
            .set(GameFields::kExpFields["exp"], level < 2 ? 0 : level * level * level * (10 + k / 100) / 4);
    }
    // The condiment table ends at a record of zeros, and PSI ability 0 is none.
    for (int b = 0; b < GameKinds::condiments.recordSize; ++b)
        putByte(image,
                static_cast<std::size_t>(GameKinds::condiments.offsetOf(GameKinds::condiments.last) + b), 0);
    for (int b = 0; b < GameKinds::psiAbilities.recordSize; ++b)
        putByte(image, static_cast<std::size_t>(GameKinds::psiAbilities.offsetOf(0) + b), 0);
    // The map's cells in blocks of 8 x 8, each block one enemy placement group.
    for (int k = 0; k < GameKinds::mapEnemyPlacement.count(); ++k) {
        const int x = k % 128, y = k / 128;
        Record(image, GameKinds::mapEnemyPlacement, k)
            .set(GameFields::kMapCellFields["enemy_placement_group"],
                 static_cast<std::uint32_t>((x / 8 + y / 8 * 16) % 203));
    }
    const auto pointTo = [&image](long at, std::size_t offset) {
        const std::uint32_t address = hiromOf(offset);
        for (int b = 0; b < 4; ++b)
            putByte(image, static_cast<std::size_t>(at + b),
                    b < 3 ? static_cast<std::uint8_t>(address >> (8 * b)) : 0);
    };
    // The battle groups from D0:D52D: one or two kinds of enemy each, then the end marker.
    std::size_t at = 0x10D72D;
    for (int g = 0; g < GameKinds::battleGroups.count(); ++g) {
        pointTo(GameKinds::battleGroups.reached->pointers + 8L * g, at);
        for (int e = 0; e <= g % 2; ++e) {
            putByte(image, at++, static_cast<std::uint8_t>(1 + (g + e) % 4));
            put16(image, at, static_cast<unsigned>(1 + (g * 3 + e * 17) % 230));
            at += 2;
        }
        putByte(image, at++, 0xFF);
    }
    // The enemy placement groups from D0:BBAC: the first list's 8 slots in one, two or three
    // entries, and every fourth group a second list while its event flag is set.
    at = 0x10BDAC;
    for (int g = 0; g < GameKinds::enemyPlacementGroups.count(); ++g) {
        pointTo(GameKinds::enemyPlacementGroups.reached->pointers + 4L * g, at);
        const bool alt = g % 4 == 0;
        put16(image, at, alt ? static_cast<unsigned>(100 + g) : 0);
        putByte(image, at + 2, static_cast<std::uint8_t>(5 + g % 20));
        putByte(image, at + 3, alt ? 8 : 0);
        at += 4;
        static const std::vector<std::vector<int>> kSlots = {{8}, {4, 4}, {2, 3, 3}};
        std::vector<int> slots = kSlots[static_cast<std::size_t>(g % 3)];
        if (alt)
            slots.push_back(8);
        for (std::size_t e = 0; e < slots.size(); ++e) {
            putByte(image, at, static_cast<std::uint8_t>(slots[e]));
            put16(image, at + 1, static_cast<unsigned>(1 + (g * 7 + static_cast<int>(e) * 5) % 483));
            at += 3;
        }
    }
    // The door areas from CF:264F: none, one or two doors each.
    at = 0xF284F;
    for (int a = 0; a < GameKinds::doorConfig.count(); ++a) {
        pointTo(GameKinds::doorConfig.reached->pointers + 4L * a, at);
        const int doors = a % 3;
        put16(image, at, static_cast<unsigned>(doors));
        at += 2;
        for (int d = 0; d < doors; ++d) {
            putByte(image, at, static_cast<std::uint8_t>((a + d * 5) % 32));
            putByte(image, at + 1, static_cast<std::uint8_t>((a * 3 + d) % 32));
            putByte(image, at + 2, static_cast<std::uint8_t>((a + d) % 8));
            put16(image, at + 3, static_cast<unsigned>(0x1000 + a * 2 + d));
            at += 5;
        }
    }
}

} // namespace

namespace SampleRom
{

void putGameText(std::vector<std::uint8_t> &image, std::size_t offset, std::size_t width,
                 const std::string &text)
{
    // The encoder is given one less than the field's width, 24 for a field of 25, so width must be
    // at least 1. All the bytes it returns are written, and one beyond the image would throw.
    const std::vector<std::uint8_t> bytes = EncodeROMString(static_cast<std::int16_t>(width - 1), text);
    for (std::size_t k = 0; k < bytes.size(); ++k)
        image.at(offset + k) = bytes[k];
}

std::vector<std::uint8_t> make(std::uint32_t seed)
{
    std::vector<std::uint8_t> image(kSize);
    Noise noise{seed * 2654435761u + 0x9E3779B9u};
    for (auto &b : image)
        b = noise.next();
    // The cartridge header's title, at 0xFFC0 of the game data.
    const std::string title = "EARTH BOUND          ";
    for (std::size_t i = 0; i < title.size(); ++i)
        image[0x101C0 + i] = static_cast<std::uint8_t>(title[i]);
    fillSprites(image);
    drawCreatures(image);
    fillGroupings(image);
    fillPalettes(image);
    fillBattleSprites(image);
    fillItems(image);
    fillStores(image);
    fillPsi(image);
    fillEnemies(image);
    fillGameTables(image);
    // A cartridge's internal checksum matches its game data, so a fresh sample does too.
    const std::vector<std::uint8_t> game(image.begin() + 0x200, image.end());
    if (const auto fixed = Checksum::fixBytes(game))
        for (std::size_t k = 0; k < fixed->size(); ++k)
            putByte(image, 0x200 + Checksum::kComplementOffset + k, (*fixed)[k]);
    return image;
}

bool write(const std::string &path, std::string &error, std::uint32_t seed)
{
    // Built before the file is opened, so an exception while building leaves a file already at
    // path untouched.
    const std::vector<std::uint8_t> image = make(seed);
    // Binary mode keeps bytes that look like line ends from being translated.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot create " + path;
        return false;
    }
    out.write(reinterpret_cast<const char *>(image.data()), static_cast<std::streamsize>(image.size()));
    // Closing flushes what is still buffered, so a full disk may only show here; the stream is
    // therefore tested after the close. error is set on failure only.
    out.close();
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace SampleRom
