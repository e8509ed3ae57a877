#include "records/patches/ChangeList.h"

#include "records/kinds/ReachedList.h"
#include "records/kinds/RecordKinds.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

// 3 MiB of game data, so the last offset in a headered file is 0x3001FF.
constexpr std::size_t kGame = 3u << 20;

// A headered image of zeros whose enemy 12 and item 5 carry names.
std::vector<std::uint8_t> blankImage()
{
    std::vector<std::uint8_t> file(0x200 + kGame, 0);
    const char *crow = "Spiteful Crow";
    // Names are stored as ASCII plus 0x30, so 'S' (0x53) becomes 0x83. Enemy records are 94 bytes
    // long with the name from byte 1, item records 39 bytes with the name from byte 0.
    for (int i = 0; crow[i]; ++i)
        file[0x1597E7 + 94 * 12 + 1 + i] = static_cast<std::uint8_t>(crow[i] + 0x30);
    const char *bat = "Cracked Bat";
    for (int i = 0; bat[i]; ++i)
        file[0x155200 + 39 * 5 + i] = static_cast<std::uint8_t>(bat[i] + 0x30);
    return file;
}

// One byte to overwrite. The value has to differ from the stored one, because the test expects as
// many changed bytes as there are pokes.
struct Poke {
    long offset;
    std::uint8_t value;
};

TEST(ChangeList, NamesEveryKindOfRecordAndItsFields)
{
    struct Case {
        const char *what;
        std::vector<Poke> pokes;
        std::vector<std::string> lines;
        std::size_t outside;
    };
    const long enemy = 0x1597E7 + 94 * 12;
    const long item = 0x155200 + 39 * 5;
    const Case cases[] = {
        {"nothing", {}, {}, 0},
        {"enemy HP and Exp",
         {{enemy + 34, 1}, {enemy + 40, 9}},
         {"Enemy 12 (Spiteful Crow): Stats tab: HP, Exp"},
         0},
        {"enemy byte no tab shows",
         {{enemy + 48, 1}, {enemy + 52, 1}},
         {"Enemy 12 (Spiteful Crow): byte 48, byte 52"},
         0},
        // Two fields the window captions "IQ:" are told apart by their bytes; each tab of
        // the enemy window, which chooses its own enemy, is named before its fields.
        {"enemy fields of the Stats and Data tabs",
         {{enemy + 26, 1}, {enemy + 85, 1}, {enemy + 62, 1}},
         {"Enemy 12 (Spiteful Crow): Stats tab: IQ (byte 62); Data tab: Gender, IQ (byte 85)"},
         0},
        {"enemy fields of every tab and a byte no tab shows",
         {{enemy + 90, 1}, {enemy + 48, 1}, {enemy + 33, 1}, {enemy + 70, 1}, {enemy + 93, 1}},
         {"Enemy 12 (Spiteful Crow): Stats tab: HP; Actions tab: Action 1; Gfx / Sound tab: Death "
          "Sound; Data tab: Mirror Success; byte 48"},
         0},
        {"defense high byte", {{enemy + 59, 1}}, {"Enemy 12 (Spiteful Crow): Stats tab: Defense"}, 0},
        {"item cost", {{item + 26, 7}}, {"Item 5 (Cracked Bat): Cost"}, 0},
        {"item byte 38 is outside", {{item + 38, 7}}, {}, 1},
        {"item 0 is outside", {{0x155200, 1}}, {}, 1},
        {"store slots",
         {{0x1578B9 + 7 * 3, 1}, {0x1578B9 + 7 * 3 + 6, 1}},
         {"Store 3 (Onett Burger Shop): Slot 1, Slot 7"},
         0},
        {"two PSI names", {{0x158F7A + 25 * 2, 1}, {0x158F7A + 25 * 7 + 24, 1}}, {"PSI names 2, 7"}, 0},
        {"first and last sprite", {{0x110200, 1}, {0x1547BF, 1}}, {"Sprites 0, 1143"}, 0},
        {"the gap after sprite 106 is outside", {{0x11DA00 + 6 * 32, 1}}, {}, 1},
        {"the checksum", {{0x101DE, 1}}, {"Internal checksum"}, 0},
        {"sprite palette colours, both bytes of one",
         {{0x30200 + 2 * (3 * 16 + 5), 1},
          {0x30200 + 2 * (3 * 16 + 5) + 1, 1},
          {0x30200 + 2 * (3 * 16 + 9), 1},
          {0x302FF, 1}},
         {"Sprite palette 3: colours 5, 9", "Sprite palette 7: colour 15"},
         0},
        {"battle palette colours",
         {{0x0E6714 + 2 * (3 * 16 + 5), 1}, {0x0E6714 + 2 * (3 * 16 + 9) + 1, 1}, {0x0E6B13, 1}},
         {"Battle palette 3: colours 5, 9", "Battle palette 31: colour 15"},
         0},
        {"the battle sprite table is outside", {{0x0E64EE, 1}, {0x0E6713, 1}, {0x0E6B14, 1}}, {}, 3},
        {"the grouping table is outside", {{0x2F153F, 1}, {0x2F4C3F, 1}, {0x301FF, 1}, {0x30300, 1}}, {}, 4},
        {"outside everything", {{0x200, 1}, {0x300000 + 0x1FF, 1}}, {}, 2},
    };
    const ImageBuffer original(blankImage());
    for (const Case &c : cases) {
        std::vector<std::uint8_t> edited = blankImage();
        for (const Poke &p : c.pokes)
            edited[static_cast<std::size_t>(p.offset)] = p.value;
        const ChangeList list = ChangeList::compare(original, ImageBuffer(edited));
        EXPECT_EQ(list.lines, c.lines) << c.what;
        EXPECT_EQ(list.bytesOutside, c.outside) << c.what;
        EXPECT_EQ(list.bytesChanged, c.pokes.size()) << c.what;
    }
}

TEST(ChangeList, ComparesGameDataAcrossLayouts)
{
    std::vector<std::uint8_t> headered = blankImage();
    std::vector<std::uint8_t> headerless(headered.begin() + 0x200, headered.end());
    // Without the header the same cost byte sits 0x200 lower, and the list must still place it in
    // item 5.
    headerless[0x155200 + 39 * 5 + 26 - 0x200] = 3;
    const ChangeList list = ChangeList::compare(ImageBuffer(headered), ImageBuffer(headerless));
    EXPECT_EQ(list.lines, std::vector<std::string>{"Item 5 (Cracked Bat): Cost"});
    EXPECT_EQ(list.text(), "Item 5 (Cracked Bat): Cost\n");

    // One byte less of game data, unlike a missing header, does make the sizes differ.
    headerless.pop_back();
    EXPECT_TRUE(ChangeList::compare(ImageBuffer(headered), ImageBuffer(headerless)).sizesDiffer);
}

// What a patch would change, worked out without a copy of the image, is the list of the
// image against a copy of it with the patch written in.
TEST(ChangeList, OfAPatchIsTheListOfTheImageItWouldLeave)
{
    struct Case {
        const char *what;
        bool headered;
        std::vector<PatchRun> runs; // in the order they are added
        std::size_t changed;
    };
    const long enemy = 0x1597E7 + 94 * 12;
    const long item = 0x155200 + 39 * 5;
    const long end = 0x200 + static_cast<long>(kGame);
    const auto at = [](long offset) { return static_cast<std::uint32_t>(offset); };
    const std::uint8_t S = 'S' + 0x30, p = 'p' + 0x30, X = 'X' + 0x30;
    const Case cases[] = {
        {"nothing", true, {}, 0},
        {"every table at once, and a byte outside them",
         true,
         {{at(enemy + 34), {0x10, 0x27}},
          {at(item + 26), {7, 0}},
          {at(0x1578B9 + 7 * 3), {5}},
          {at(0x158F7A + 25 * 2), {1}},
          {at(0x110200), {1, 2}},
          {at(0x30200 + 2 * 5), {1}},
          {at(0x101DE), {1}},
          {at(0x200), {9}}},
         10},
        {"one run across two records", true, {{at(enemy - 2), {1, 1, 1, X}}}, 4},
        {"a new name is read from the image as it would be",
         true,
         {{at(enemy + 1), {X}}, {at(enemy + 34), {1}}},
         2},
        {"bytes equal to the stored ones are no change",
         true,
         {{at(enemy + 1), {S, p, 1}}, {at(item), {'C' + 0x30, 'r' + 0x30}}},
         1},
        {"a patch of the stored bytes alone", true, {{at(enemy + 1), {S, p}}}, 0},
        {"the later of overlapping runs counts",
         true,
         {{at(enemy + 34), {1, 1, 1, 1}},
          {at(enemy + 35), {0, 0}},
          {at(item + 26), {4}},
          {at(item + 25), {0, 0}}},
         2},
        {"past the image's end", true, {{at(end - 2), {1, 2, 3, 4}}, {at(end + 0x1000), {1}}}, 2},
        {"the copier header is not compared", true, {{at(0x100), {1, 2}}, {at(0x1FF), {1, 2}}}, 1},
        {"a headerless image",
         false,
         {{at(0x100), {1}},
          {at(0x1F0), std::vector<std::uint8_t>(32, 1)},
          {at(item + 26), {3}},
          {at(end - 1), {1, 1}}},
         18},
    };
    for (const Case &c : cases) {
        std::vector<std::uint8_t> file = blankImage();
        if (!c.headered)
            file.erase(file.begin(), file.begin() + 0x200);
        const ImageBuffer image(file);
        ASSERT_EQ(image.headered(), c.headered);
        // Written in, in order, where the file has the offset.
        Patch patch;
        std::vector<std::uint8_t> written = file;
        const long header = c.headered ? 0 : 0x200;
        for (const PatchRun &run : c.runs) {
            patch.add(run.offset, run.bytes);
            for (std::size_t k = 0; k < run.bytes.size(); ++k) {
                const long pos = static_cast<long>(run.offset + k) - header;
                if (pos >= 0 && pos < static_cast<long>(written.size()))
                    written[static_cast<std::size_t>(pos)] = run.bytes[k];
            }
        }
        const ChangeList expected = ChangeList::compare(image, ImageBuffer(written));
        ASSERT_EQ(expected.bytesChanged, c.changed) << c.what;

        // The pointers that reach the lists of the tables of lists name those records, so
        // they are read whole; any other byte only as the patch or a name needs it.
        std::size_t reads = 0;
        const ByteReader counted = [&](long offset) {
            const bool pointer = std::any_of(
                RecordKinds::all().begin(), RecordKinds::all().end(), [&](const RecordKind *kind) {
                    return kind->reached && offset >= kind->reached->pointers &&
                           offset <
                               kind->reached->pointers + long{kind->reached->pointerSize} * kind->count();
                });
            reads += pointer ? 0 : 1;
            return image.at(offset);
        };
        const ChangeList list = ChangeList::ofPatch(counted, image.endOffset(), patch);
        EXPECT_EQ(list.lines, expected.lines) << c.what;
        EXPECT_EQ(list.bytesChanged, expected.bytesChanged) << c.what;
        EXPECT_EQ(list.bytesOutside, expected.bytesOutside) << c.what;
        EXPECT_FALSE(list.sizesDiffer) << c.what;
        // The bytes it writes and the records it names (the lists' pointers aside), not the
        // image.
        EXPECT_LT(reads, 2048u) << c.what;
    }
}

// An image that ends inside a record: its field names are read from the bytes there are, the
// rest as 0, never from past the end.
TEST(ChangeList, ARecordCutOffByTheImagesEnd)
{
    const long enemy = 0x1597E7 + 94 * 12;
    std::vector<std::uint8_t> file = blankImage();
    file.resize(static_cast<std::size_t>(enemy + 40));
    const ImageBuffer image(file);
    file[static_cast<std::size_t>(enemy + 34)] = 1;
    const ChangeList list = ChangeList::compare(image, ImageBuffer(file));
    EXPECT_EQ(list.lines, std::vector<std::string>{"Enemy 12 (Spiteful Crow): Stats tab: HP"});
    Patch patch;
    patch.add(static_cast<std::uint32_t>(enemy + 34), {1});
    EXPECT_EQ(ChangeList::ofPatch(image.reader(), image.endOffset(), patch).lines, list.lines);
}

// What an import shows before it is written: each changed field's value before and after, as
// the windows show it, and every record of a kind listed by number on a line of its own.
TEST(ChangeList, AFieldsValueBeforeAndAfter)
{
    const long enemy = 0x1597E7 + 94 * 12;
    const long item = 0x155200 + 39 * 5;
    struct Case {
        const char *what;
        std::vector<PatchRun> runs;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a number",
         {{static_cast<std::uint32_t>(enemy + 33), {0x2C, 0x01}}},
         {"Enemy 12 (Spiteful Crow): Stats tab: HP 0 → 300"}},
        {"a name, quoted",
         {{static_cast<std::uint32_t>(item + 8), {'B' + 0x30, 'a' + 0x30, 'g' + 0x30}}},
         {
             "Item 5 (Cracked Bag): Name \"Cracked Bat\" → \"Cracked Bag\"",
         }},
        {"two check boxes of one byte and an address",
         {{static_cast<std::uint32_t>(item + 28), {0x81}},
          {static_cast<std::uint32_t>(item + 35), {0x0A, 0x00, 0xC5}}},
         {"Item 5 (Cracked Bat): Ness 0 → 1, Infinite Use 1 → 0, Help Text Address 000000 → C5000A"}},
        // A list's value with its row, an item named as the image names it.
        {"a list's rows",
         {{static_cast<std::uint32_t>(enemy + 27), {2}}, {static_cast<std::uint32_t>(enemy + 88), {5}}},
         {"Enemy 12 (Spiteful Crow): Stats tab: Type 0 (Normal) → 2 (Metal), Item 0 (Nothing) → 5 (Cracked "
          "Bat)"}},
        {"a PSI name has its own line",
         {{0x158F7A + 25 * 2, {'A' + 0x30}}},
         {"PSI name 2: Name \"\" → \"A\""}},
    };
    const ImageBuffer image(blankImage());
    for (const Case &c : cases) {
        Patch patch;
        for (const PatchRun &run : c.runs)
            patch.add(run.offset, run.bytes);
        EXPECT_EQ(ChangeList::ofPatch(image.reader(), image.endOffset(), patch, true).lines, c.lines)
            << c.what;
    }
}

// A byte of a battle sprite's stream, from its pointer to its end marker as either image's
// table places it, names the sprite and the enemies that use it; a byte after the marker is
// outside.
TEST(ChangeList, NamesBattleSpritesByTheirStreams)
{
    std::vector<std::uint8_t> file = blankImage();
    const auto entry = [](std::vector<std::uint8_t> &f, int number, long offset) {
        const long at = 0x0E64EE + 5L * (number - 1);
        const std::uint32_t address = static_cast<std::uint32_t>(offset - 0x200) | 0xC00000u;
        for (int k = 0; k < 4; ++k)
            f[static_cast<std::size_t>(at + k)] = static_cast<std::uint8_t>(address >> (8 * k));
        f[static_cast<std::size_t>(at + 4)] = 1;
    };
    // Sprites 12 and 40: 32 x 32 fills of 512 bytes (E5 FF value FF), 4 bytes each.
    const long twelve = 0x0E1000, forty = 0x0E1010;
    for (const long at : {twelve, forty}) {
        const std::uint8_t stream[] = {0xE5, 0xFF, 0x07, 0xFF};
        std::copy(std::begin(stream), std::end(stream), file.begin() + at);
    }
    entry(file, 12, twelve);
    entry(file, 40, forty);
    const auto uses = [](std::vector<std::uint8_t> &f, int enemy, int sprite) {
        f[static_cast<std::size_t>(0x1597E7 + 94 * enemy + 28)] = static_cast<std::uint8_t>(sprite);
    };
    uses(file, 103, 12);
    uses(file, 104, 12);
    uses(file, 7, 40);
    struct Case {
        const char *what;
        std::vector<Poke> pokes;
        std::vector<std::string> lines;
        std::size_t outside;
    };
    const Case cases[] = {
        {"a byte of a stream", {{twelve + 2, 9}}, {"Battle sprite 12 (enemies 103, 104)"}, 0},
        {"its end marker and the first byte",
         {{twelve, 0xE6}, {twelve + 3, 0x00}},
         {"Battle sprite 12 (enemies 103, 104)"},
         0},
        {"two streams",
         {{twelve + 2, 9}, {forty + 2, 9}},
         {"Battle sprite 12 (enemies 103, 104)", "Battle sprite 40 (enemy 7)"},
         0},
        {"after the marker", {{twelve + 4, 1}, {twelve + 5, 1}}, {}, 2},
        {"a stream no enemy uses", {{0x0E1020, 1}}, {}, 1},
    };
    const ImageBuffer original(file);
    for (const Case &c : cases) {
        std::vector<std::uint8_t> edited = file;
        Patch patch;
        for (const Poke &p : c.pokes) {
            edited[static_cast<std::size_t>(p.offset)] = p.value;
            patch.add(static_cast<std::uint32_t>(p.offset), std::vector<std::uint8_t>{p.value});
        }
        const ChangeList list = ChangeList::compare(original, ImageBuffer(edited));
        EXPECT_EQ(list.lines, c.lines) << c.what;
        EXPECT_EQ(list.bytesOutside, c.outside) << c.what;
        const ChangeList ofPatch = ChangeList::ofPatch(original.reader(), original.endOffset(), patch);
        EXPECT_EQ(ofPatch.lines, c.lines) << c.what;
        EXPECT_EQ(ofPatch.bytesOutside, c.outside) << c.what;
    }
    // A sprite no enemy uses is named alone.
    std::vector<std::uint8_t> unused = file;
    entry(unused, 50, 0x0E1020);
    const std::uint8_t fill[] = {0xE5, 0xFF, 0x00, 0xFF};
    std::copy(std::begin(fill), std::end(fill), unused.begin() + 0x0E1020);
    std::vector<std::uint8_t> changed = unused;
    changed[0x0E1022] = 1;
    EXPECT_EQ(ChangeList::compare(ImageBuffer(unused), ImageBuffer(changed)).lines,
              std::vector<std::string>{"Battle sprite 50"});
}

// The game's other tables name a record by the game's number and its changed fields by their
// columns; a list that a pointer reaches, by the entry's numbered column; bytes 13-16 of an
// NPC by the reading its type chooses.
TEST(ChangeList, NamesTheGameTablesByTheirColumns)
{
    const long npc = 0xF8B85 + 17 * 12;
    const long entry = 0x10C80D + 8 * 40;
    const long group = 0x10D72D + 0x40;
    const std::uint32_t address = static_cast<std::uint32_t>(group - 0x200) | 0xC00000;
    std::vector<std::uint8_t> file = blankImage();
    for (int k = 0; k < 3; ++k)
        file[static_cast<std::size_t>(entry + k)] = static_cast<std::uint8_t>(address >> (8 * k));
    const std::uint8_t list[] = {1, 5, 0, 2, 7, 0, 0xFF};
    std::copy(std::begin(list), std::end(list), file.begin() + group);
    struct Case {
        const char *what;
        std::vector<std::pair<long, std::uint8_t>> bytes; // written over the image
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a field", {{npc + 1, 9}}, {"NPC 12: sprite"}},
        {"two fields", {{npc + 1, 9}, {npc + 5, 1}}, {"NPC 12: sprite, event script"}},
        {"a box's contents", {{npc, 2}, {npc + 13, 4}}, {"NPC 12: type, item"}},
        {"a person's second text", {{npc, 1}, {npc + 15, 0xC5}}, {"NPC 12: type, text pointer2"}},
        {"an entry of a list", {{group + 4, 8}}, {"Battle group 40: enemy 2"}},
        {"a count and its end marker", {{group, 3}, {group + 6, 0}}, {"Battle group 40: count 1, byte 6"}},
    };
    for (const Case &c : cases) {
        std::vector<std::uint8_t> edited = file;
        for (const auto &[offset, value] : c.bytes)
            edited[static_cast<std::size_t>(offset)] = value;
        const ChangeList changes = ChangeList::compare(ImageBuffer(file), ImageBuffer(edited));
        EXPECT_EQ(changes.lines, c.lines) << c.what;
        EXPECT_EQ(changes.bytesOutside, 0u) << c.what;
    }
}

} // namespace
