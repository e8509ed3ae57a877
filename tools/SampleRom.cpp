/*
 * Builds a made-up game image in memory from a seed, and can save it to disk. make() lays noise
 * over the whole image and then writes sprites, groupings, palettes, items, stores, powers and
 * enemies over it, so bytes that no step sets stay noise. The order counts: drawCreatures draws
 * over the tiles of fillSprites and fills the sprite table that fillGroupings reads, and the
 * checksum comes last because it depends on all the game data. Apart from the noise, the content
 * comes from fixed formulas. The put helpers use checked access, so an offset beyond the image
 * throws.
 */
#include "tools/SampleRom.h"

#include "records/patches/Checksum.h"
#include "records/sprites/SpriteGroupTable.h"
#include "records/sprites/clsSprite.h"
#include "records/sprites/mdSprite.h"
#include "rom/ASCIIControl.h"

#include <array>
#include <fstream>

namespace
{

// These are file offsets, with the 0x200 bytes of the copier header counted in. kSpriteEnd is the
// first byte after the sprite region.
constexpr std::size_t kItemTable = 0x155200;
constexpr std::size_t kStoreTable = 0x1578B9;
constexpr std::size_t kPsiTable = 0x158F7A;
constexpr std::size_t kEnemyTable = 0x1597E7;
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

void put24(std::vector<std::uint8_t> &image, std::size_t offset, std::uint32_t value)
{
    put16(image, offset, value & 0xFFFF);
    putByte(image, offset + 2, static_cast<std::uint8_t>((value >> 16) & 0xFF));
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

void fillItems(std::vector<std::uint8_t> &image)
{
    // Starts at 1, so record 0 keeps its noise. The last item is 253, which is also the highest
    // number fillStores hands out.
    for (std::size_t k = 1; k <= 253; ++k) {
        const std::size_t r = kItemTable + 39 * k;
        std::string name = kThings[k % kThings.size()];
        name += " " + std::to_string(k / kThings.size() + 1);
        SampleRom::putGameText(image, r, 25, name);
        // Two small values in one byte: 0 to 3 in the high four bits and 0 to 2 in the low four.
        putByte(image, r + 25, static_cast<std::uint8_t>((k % 4) * 16 + k % 3));
        put16(image, r + 26, static_cast<unsigned>((k * 37) % 2000));
        putByte(image, r + 28, static_cast<std::uint8_t>((k * 13) & 0xFF));
        put16(image, r + 29, static_cast<unsigned>((k * 7) % 319));
        putByte(image, r + 31, static_cast<std::uint8_t>(k % 60));
        putByte(image, r + 32, static_cast<std::uint8_t>(k % 20));
        putByte(image, r + 33, static_cast<std::uint8_t>(k % 30));
        putByte(image, r + 34, static_cast<std::uint8_t>(k % 5));
        // The values lie 0x31 apart, from 0xC50031 for item 1 to 0xC5306D for item 253, so no two
        // items have the same one.
        put24(image, r + 35, static_cast<std::uint32_t>(0xC50000 + k * 0x31));
    }
}

void fillStores(std::vector<std::uint8_t> &image)
{
    for (std::size_t s = 0; s < 65; ++s) {
        for (std::size_t slot = 0; slot < 7; ++slot) {
            // Store s has s % 7 + 1 filled slots, and the rest are 0. The 1 + keeps a filled slot
            // from being 0. Store 2 sells 15, 26 and 37 and has four empty slots. Items within a
            // store differ, as the slots add at most 66, less than 253.
            const std::size_t item = slot + 1 > (s % 7) + 1 ? 0 : 1 + (s * 7 + slot * 11) % 253;
            putByte(image, kStoreTable + 7 * s + slot, static_cast<std::uint8_t>(item));
        }
    }
}

void fillPsi(std::vector<std::uint8_t> &image)
{
    for (std::size_t p = 0; p < 17; ++p)
        SampleRom::putGameText(image, kPsiTable + 25 * p, 25, std::string("PSI ") + kPowers[p]);
}

void fillEnemies(std::vector<std::uint8_t> &image)
{
    // Records are 94 bytes apart. Bytes between the fields set here, such as 26 and 29, keep their
    // noise.
    for (std::size_t k = 0; k < 230; ++k) {
        const std::size_t r = kEnemyTable + 94 * k;
        putByte(image, r + 0, static_cast<std::uint8_t>(k % 2));
        std::string name = std::string(kMoods[k % kMoods.size()]) + " " + kCritters[k % kCritters.size()];
        SampleRom::putGameText(image, r + 1, 25, name);
        putByte(image, r + 27, static_cast<std::uint8_t>(k % 3));   // type
        putByte(image, r + 28, static_cast<std::uint8_t>(k % 111)); // battle sprite
        put16(image, r + 30, static_cast<unsigned>((k * 2) % 464)); // overworld sprite
        put16(image, r + 33, static_cast<unsigned>(20 + k * 17));   // HP
        put16(image, r + 35, static_cast<unsigned>(k * 3));         // PP
        // Outgrows 16 bits from k = 40 on, where 65600 is stored as a low half of 0x0040 and a
        // high half of 1. The low half goes first, so the two writes make one 32-bit number.
        const std::uint32_t exp = static_cast<std::uint32_t>(k * k * 41);
        put16(image, r + 37, exp & 0xFFFF);
        put16(image, r + 39, exp >> 16);
        put16(image, r + 41, static_cast<unsigned>(k * 9));                    // money
        putByte(image, r + 43, static_cast<std::uint8_t>(k % 24));             // movement
        // The start texts end at 0xEF3940, well below 0xEF8000, so the two runs of addresses never
        // meet.
        put24(image, r + 45, static_cast<std::uint32_t>(0xEF0000 + k * 0x40)); // start text
        put24(image, r + 49, static_cast<std::uint32_t>(0xEF8000 + k * 0x40)); // death text
        putByte(image, r + 53, static_cast<std::uint8_t>(k % 32));             // palette
        putByte(image, r + 54, static_cast<std::uint8_t>(1 + k % 70));         // level
        putByte(image, r + 55, static_cast<std::uint8_t>(k % 192));            // music
        // Offense and defense take two bytes each. Enemies 45, 91, 137, 183 and 229 get defenses
        // from 267 to 291, which a single byte would cut short.
        put16(image, r + 56, static_cast<unsigned>(5 + k % 200));              // offense
        // A few enemies defend above 255, as some of the game's own do.
        put16(image, r + 58, static_cast<unsigned>(k % 46 == 45 ? 262 + k % 40 : 3 + k % 180)); // defense
        putByte(image, r + 60, static_cast<std::uint8_t>(2 + k % 90));                          // speed
        putByte(image, r + 61, static_cast<std::uint8_t>(k % 100));                             // guts
        putByte(image, r + 62, static_cast<std::uint8_t>(k % 40));                              // IQ
        putByte(image, r + 68, static_cast<std::uint8_t>(k % 16));                              // miss rate
        putByte(image, r + 69, static_cast<std::uint8_t>(k % 4));                               // order
        // Five two-byte values fill bytes 70 to 79; the four single bytes of the next loop start
        // right after them, at 80.
        for (std::size_t a = 0; a < 5; ++a)
            put16(image, r + 70 + 2 * a, static_cast<unsigned>((k * 5 + a * 61) % 319));
        for (std::size_t a = 0; a < 4; ++a)
            putByte(image, r + 80 + a, static_cast<std::uint8_t>((k + a) % 5));
        putByte(image, r + 87, static_cast<std::uint8_t>(k % 8));               // item frequency
        putByte(image, r + 88, static_cast<std::uint8_t>(k % 254));             // item
        putByte(image, r + 89, static_cast<std::uint8_t>(k % 7));               // status
        putByte(image, r + 90, static_cast<std::uint8_t>(k % 11 == 0 ? 1 : 0)); // death sound
        putByte(image, r + 92, static_cast<std::uint8_t>(k % 4));               // max call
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
    // The multiplication spreads neighbouring seeds far apart, and the addition gives seed 0 a
    // state other than zero.
    Noise noise{seed * 2654435761u + 0x9E3779B9u};
    for (auto &b : image)
        b = noise.next();
    // The cartridge header's title, at 0xFFC0 of the game data.
    const std::string title = "EARTH BOUND          ";
    // 0x101C0 is 0xFFC0 plus the 0x200 of the copier header. The title carries its padding spaces
    // with it, so they overwrite the noise too.
    for (std::size_t i = 0; i < title.size(); ++i)
        image[0x101C0 + i] = static_cast<std::uint8_t>(title[i]);
    fillSprites(image);
    drawCreatures(image);
    fillGroupings(image);
    fillPalettes(image);
    fillItems(image);
    fillStores(image);
    fillPsi(image);
    fillEnemies(image);
    // A cartridge's internal checksum matches its game data, so a fresh sample does too.
    const std::vector<std::uint8_t> game(image.begin() + 0x200, image.end());
    // The checksum is worked out on a copy without the copier header, so its offset counts from
    // the game data and 0x200 is added to reach the image. If there is no result, the bytes stay
    // as they are.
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
