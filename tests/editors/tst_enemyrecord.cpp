// The enemy record's rules without a window: reading, the three tab patches, the dump and
// the argument-kind table.
#include "editors/ArgumentKinds.h"
#include "editors/EnemyRecord.h"
#include "lists/LabelLists.h"
#include "rom/ASCIIControl.h"
#include "tests/fixtures/TestRom.h"

#include <QtTest>

#include <set>

using EnemyRecord::Bytes;
namespace Offset = EnemyRecord::Offset;

namespace
{

// A byte no accepted input below produces, so every byte a patch writes shows as changed.
constexpr std::uint8_t kMarker = 0xEE;

// The patch tests start from this buffer, and the refusal tests also compare against a fresh copy
// of it. One byte that no longer equals the marker is enough to show a write.
Bytes marked()
{
    Bytes bytes;
    bytes.fill(kMarker);
    return bytes;
}

// A complete input that patchStats accepts, so a test can change one field and know that any
// refusal comes from that change. The name has exactly 25 characters and fills its field. HP, PP,
// Exp and Money have a different value in each of their bytes, which makes a swapped byte order
// visible.
EnemyRecord::StatsInput statsInput()
{
    EnemyRecord::StatsInput in;
    in.the = 1;
    in.name = "Abcdefghijklmnopqrstuvwxy";
    in.hp = "4660";        // 0x1234
    in.pp = "22136";       // 0x5678
    in.exp = "2596069104"; // 0x9ABCDEF0
    in.money = "258";      // 0x0102
    in.speed = "1";
    in.offense = "2";
    in.defense = "3";
    in.status = "4";
    in.level = "5";
    in.guts = "6";
    in.iq = "7";
    in.miss = "8";
    in.item = 5;
    in.itemFreq = 3;
    in.type = 2;
    return in;
}

// Accepted by patchActions as it stands. The final action is 300 (0x012C) because a value above
// 255 needs both of its stored bytes, and each text address has three different bytes so that
// their order can be checked.
EnemyRecord::ActionsInput actionsInput()
{
    EnemyRecord::ActionsInput in;
    in.actions = {1, 2, 3, 4};
    in.finalAction = 300;
    in.arguments = {0, 1, 2, 3};
    in.order = 2;
    in.startText = "123456";
    in.deathText = "ABCDEF";
    in.maxCall = "9";
    return in;
}

// Accepted by patchGfx as it stands. The overworld value 0x0105 has two different bytes, so
// storing them in the wrong order would show.
EnemyRecord::GfxInput gfxInput()
{
    EnemyRecord::GfxInput in;
    in.overworld = 0x0105;
    in.battleSprite = 7;
    in.movement = "8";
    in.palette = "9";
    in.deathSound = 1;
    in.music = 10;
    return in;
}

// Both ends are included: span(45, 47) gives 45, 46 and 47, and span(27, 27) gives the single
// offset 27.
std::set<int> span(int first, int last)
{
    std::set<int> offsets;
    for (int k = first; k <= last; ++k)
        offsets.insert(k);
    return offsets;
}

// Union of two offset sets, so a tab's bytes can be written as a sum of spans. The left operand is
// taken by value and serves as the result; an offset found in both appears once.
std::set<int> operator+(std::set<int> a, const std::set<int> &b)
{
    a.insert(b.begin(), b.end());
    return a;
}

// Copies count bytes into a QByteArray so that QCOMPARE can compare them with a literal. The
// explicit length keeps zero bytes inside the range. Nothing checks the bounds, so offset + count
// must not exceed the record size.
QByteArray bytesOf(const Bytes &record, int offset, int count)
{
    return QByteArray(reinterpret_cast<const char *>(record.data()) + offset, count);
}

} // namespace

// QtTest runs the private slots in the order they are declared. A slot whose name ends in _data is
// not a test itself: it fills the table for the slot of the same name, which then runs once per
// row.
class EnemyRecordTest : public QObject
{
    Q_OBJECT

private slots:
    void argumentKindsFollowTheActionList();
    void argumentKindOfAnUnlistedAction();
    void recordsAreReadFromTheirOffsets();
    void selectorRowsAndItemNames();
    void dumpIsTwoDigitsAndASpacePerByte();
    void typedTypeNamesARow_data();
    void typedTypeNamesARow();
    void numbersAreStoredLowByteFirst_data();
    void numbersAreStoredLowByteFirst();
    void eachTabWritesOnlyItsOwnBytes_data();
    void eachTabWritesOnlyItsOwnBytes();
    void nameFillsTheFieldWithZeros_data();
    void nameFillsTheFieldWithZeros();
    void keptValuesAreLeftAsStored();
    void argumentBytesAreRowPlusOne();
    void argumentRowsAByteCannotHoldAreRefused();
    void aRefusalLeavesTheBufferUntouched();
    void addressesAreSixHexDigits();
};

void EnemyRecordTest::argumentKindsFollowTheActionList()
{
    using namespace ArgumentKinds;
    // One run of neighbouring actions that share a kind. Both first and last belong to the run,
    // and the labels are the names expected at those two ends.
    struct Range {
        int first, last;
        Kind kind;
        const char *firstLabel, *lastLabel;
    };
    // The game's table as its actions are named, the kind-0 ranges included, so that a
    // range that is off by one shows as a label that does not match.
    const Range ranges[] = {
        {0, 9, Actions, "No effect", "*Unknown"},
        {10, 61, PsiActions, "PSI Special 1", "PSI Teleport 2"},
        {62, 63, Enemies, "Call for help", "Sow seeds"},
        {64, 139, Actions, "Explode", "Restores HP"},
        {140, 140, Items, "Hand-Aid", "Hand-Aid"},
        {141, 158, Actions, "Eat", "Luck up 1"},
        {159, 200, Items, "Counter-PSI unit", "Bicycle"},
        {201, 244, Actions, "Emit glorious light", "Poo's special event"},
        {245, 245, Enemies, "Enemy Extender", "Enemy Extender"},
        {246, 246, Actions, "*Weapon", "*Weapon"},
        {247, 247, Items, "Neutralizer", "Neutralizer"},
        {248, 257, Actions, "*Unknown", "Wolf down \\Fly Honey\\"},
        {258, 259, Items, "Sound stone", "Exit mouse"},
        {260, 267, Actions, "Pokey-related text", "Scratch head"},
        {268, 272, Items, "Snake", "Video Relaxant"},
        {273, 280, Actions, "Discharge a stinky gas", "Mirror command"},
        {281, 289, Items, "Suporma", "Letter from kids"},
        {290, 309, Actions, "Give off rainbow of colors", "2 random Giygas quotes"},
        {310, 311, Items, "Bazooka", "Heavy Bazooka"},
        {312, 318, Actions, "<name>", "You can't use the"},
    };
    const Table table = BuildArgKinds();
    const auto &labels = actionLabels();
    // The size is checked before the loop indexes the labels; a failed QCOMPARE returns from the
    // test at once, so a shorter list is never read past its end.
    QCOMPARE(static_cast<int>(labels.size()), kActionCount);
    int next = 0;
    for (const Range &range : ranges) {
        // Each range must begin right after the one before it: 10 to 61 must be followed by one
        // starting at 62. A gap or an overlap in the ranges above fails here.
        QCOMPARE(range.first, next); // the ranges cover every action once
        QCOMPARE(QString::fromStdString(labels[static_cast<std::size_t>(range.first)]),
                 QString::fromLatin1(range.firstLabel));
        QCOMPARE(QString::fromStdString(labels[static_cast<std::size_t>(range.last)]),
                 QString::fromLatin1(range.lastLabel));
        // The labels cover only the ends of a range, so this loop checks the kind of each action
        // between them too. It uses QFAIL to put the action number in the message.
        for (int action = range.first; action <= range.last; ++action) {
            if (table[static_cast<std::size_t>(action)] != range.kind)
                QFAIL(qPrintable(QStringLiteral("action %1 has kind %2, not %3")
                                     .arg(action)
                                     .arg(int(table[static_cast<std::size_t>(action)]))
                                     .arg(int(range.kind))));
        }
        next = range.last + 1;
    }
    // The last range ends at 318, so next is 319 here. Without this check, actions added after the
    // last range would go untested.
    QCOMPARE(next, kActionCount);
}

// An action number outside the table falls back to the Actions kind. That covers 319, the first
// number past the end, 65535, the largest a two-byte field can hold, and kNoRow.
void EnemyRecordTest::argumentKindOfAnUnlistedAction()
{
    const auto table = ArgumentKinds::BuildArgKinds();
    // A listed action comes first, to show that the table is really consulted and that the
    // fallback is not the answer to everything.
    QCOMPARE(ArgumentKinds::kindOf(table, 62), ArgumentKinds::Enemies);
    QCOMPARE(ArgumentKinds::kindOf(table, 319), ArgumentKinds::Actions);
    QCOMPARE(ArgumentKinds::kindOf(table, 65535), ArgumentKinds::Actions);
    QCOMPARE(ArgumentKinds::kindOf(table, EnemyRecord::kNoRow), ArgumentKinds::Actions);
}

void EnemyRecordTest::recordsAreReadFromTheirOffsets()
{
    TestRom rom;
    // Records lie one after another, 94 bytes apart: 229 * 94 is 0x5416, and 0x1597E7 + 0x5416
    // gives 0x15EBFD for the last one. Its final byte is 93 further on, at 0x15EC5A.
    QCOMPARE(EnemyRecord::offsetOf(0), 0x1597E7L);
    QCOMPARE(EnemyRecord::offsetOf(229), 0x15EBFDL);
    QCOMPARE(EnemyRecord::offsetOf(229) + EnemyRecord::kSize - 1, 0x15EC5AL);
    for (int k : {0, 3, 229}) {
        const Bytes record = EnemyRecord::read(k);
        QCOMPARE(bytesOf(record, 0, EnemyRecord::kSize),
                 rom.bytes(static_cast<std::uint32_t>(EnemyRecord::offsetOf(k)), EnemyRecord::kSize));
    }
}

void EnemyRecordTest::selectorRowsAndItemNames()
{
    TestRom rom;
    // A zero byte inside the name adds nothing, and the name goes on after it.
    std::vector<std::uint8_t> name(25, 0);
    // In the game's character set 0x71 is A and 0x72 is B. The zero at index 1 stays between them,
    // so a reader that stopped at the first zero would give A instead of AB.
    name[0] = 0x71;
    name[2] = 0x72;
    // Record 12 starts 94 * 12 bytes after the first, and its name begins one byte in. The poke
    // has to come before readSelectorRows, which builds its rows from the ROM contents at that
    // moment.
    rom.poke(0x1597E7 + 94 * 12 + 1, name);
    const auto rows = EnemyRecord::readSelectorRows();
    QCOMPARE(int(rows.size()), 230);
    QCOMPARE(QString::fromStdString(rows[0]),
             QStringLiteral("000: ") + QString::fromStdString(ReadROMString(0x1597E8, 24)));
    QCOMPARE(QString::fromStdString(rows[12]), QStringLiteral("012: AB"));
    QVERIFY(QString::fromStdString(rows[229]).startsWith(QLatin1String("229: ")));
    QCOMPARE(EnemyRecord::selectorRow(7, "Slug"), std::string("007: Slug"));

    // Items are 39 bytes apart and the list starts at item 1, so entry k belongs to item k + 1 and
    // the last of the 253 entries is item 253.
    const auto items = EnemyRecord::readItemNames();
    QCOMPARE(int(items.size()), 253);
    QCOMPARE(items.front(), ReadROMString(0x155200 + 39, 24));
    QCOMPARE(items.back(), ReadROMString(0x155200 + 39 * 253, 24));
    // Two empty strings would also compare equal, so this makes sure the comparison of the first
    // name had some text in it.
    QVERIFY(!items.front().empty());
}

void EnemyRecordTest::dumpIsTwoDigitsAndASpacePerByte()
{
    Bytes record{};
    // 37 is odd, so k * 37 + 11 cut to a byte gives 94 different values, and a byte dumped at the
    // wrong position is noticed.
    for (std::size_t k = 0; k < record.size(); ++k)
        record[k] = static_cast<std::uint8_t>(k * 37 + 11);
    // Fixed values for the prefix written out below: 00 needs its leading zero, and 5E needs a
    // capital letter.
    record[0] = 0x00;
    record[1] = 0x71;
    record[2] = 0x5E;
    const QString dump = QString::fromStdString(EnemyRecord::dump(record));
    // 94 bytes at three characters each make 282, so the last byte is followed by a space as well.
    QCOMPARE(dump.size(), 282);
    QVERIFY(dump.startsWith(QLatin1String("00 71 5E ")));
    for (int k = 0; k < EnemyRecord::kSize; ++k) {
        QCOMPARE(dump.mid(3 * k, 3), QStringLiteral("%1 ")
                                         .arg(record[static_cast<std::size_t>(k)], 2, 16, QLatin1Char('0'))
                                         .toUpper());
    }
}

void EnemyRecordTest::typedTypeNamesARow_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row");
    QTest::newRow("Normal") << "Normal" << 0;
    // Case and surrounding blanks are ignored, but the rest must be the whole name: a longer word
    // or only its beginning names no row.
    QTest::newRow("any case, blanks") << " insECT " << 1;
    QTest::newRow("Metal") << "Metal" << 2;
    QTest::newRow("longer") << "Metallic" << -1;
    QTest::newRow("part") << "Met" << -1;
    QTest::newRow("empty") << "" << -1;
    // Row numbers are not accepted as text, although 2 is the row of Metal.
    QTest::newRow("a number") << "2" << -1;
}

void EnemyRecordTest::typedTypeNamesARow()
{
    QFETCH(QString, text);
    QFETCH(int, row);
    // typeRow returns an empty optional when no name matches; value_or turns that into the -1 used
    // in the data rows.
    QCOMPARE(EnemyRecord::typeRow(text.toStdString()).value_or(-1), row);
}

void EnemyRecordTest::numbersAreStoredLowByteFirst_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("stored");
    // 10000 is 0x2710, stored as 10 27. The explicit lengths matter in these rows, since a literal
    // containing \x00 would otherwise end at its first zero byte.
    QTest::newRow("HP 10000") << "hp"
                              << "10000" << 33 << QByteArray("\x10\x27", 2);
    QTest::newRow("HP 65535") << "hp"
                              << "65535" << 33 << QByteArray("\xFF\xFF", 2);
    QTest::newRow("PP 261") << "pp"
                            << "261" << 35 << QByteArray("\x05\x01", 2);
    QTest::newRow("Money 0") << "money"
                             << "0" << 41 << QByteArray("\x00\x00", 2);
    // The value fits in two bytes, but all four must be written: the upper two become zero instead
    // of keeping what the record held before.
    QTest::newRow("Exp 4660") << "exp"
                              << "4660" << 37 << QByteArray("\x34\x12\x00\x00", 4);
    QTest::newRow("Exp 70000") << "exp"
                               << "70000" << 37 << QByteArray("\x70\x11\x01\x00", 4);
    // From 2^31 on, a signed path would lose the value.
    QTest::newRow("Exp 2^31") << "exp"
                              << "2147483648" << 37 << QByteArray("\x00\x00\x00\x80", 4);
    QTest::newRow("Exp max") << "exp"
                             << "4294967295" << 37 << QByteArray("\xFF\xFF\xFF\xFF", 4);
    QTest::newRow("Level 255") << "level"
                               << "255" << 54 << QByteArray("\xFF", 1);
}

void EnemyRecordTest::numbersAreStoredLowByteFirst()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(QByteArray, stored);
    // The remaining fields must be valid too, because one refused field keeps the whole tab from
    // being written. The final else below takes any other field name as level, so a row for a new
    // field needs its own branch.
    EnemyRecord::StatsInput in = statsInput();
    const std::string value = text.toStdString();
    if (field == QLatin1String("hp"))
        in.hp = value;
    else if (field == QLatin1String("pp"))
        in.pp = value;
    else if (field == QLatin1String("money"))
        in.money = value;
    else if (field == QLatin1String("exp"))
        in.exp = value;
    else
        in.level = value;
    Bytes record = marked();
    // The patch functions return an optional refusal; an empty one means the values were written.
    QVERIFY(!EnemyRecord::patchStats(record, in));
    QCOMPARE(bytesOf(record, offset, int(stored.size())), stored);
}

void EnemyRecordTest::eachTabWritesOnlyItsOwnBytes_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QList<int>>("own");
    // Byte 0 is the The field, 1 to 25 the name, 27 the type, and 33 to 42 hold HP, PP, Exp and
    // Money in 2 + 2 + 4 + 2 bytes. Byte 26 belongs to no tab's set.
    const std::set<int> stats = span(0, 25) + span(27, 27) + span(33, 42) + span(54, 54) + span(56, 56) +
                                span(58, 58) + span(60, 62) + span(68, 68) + span(87, 89);
    // The text addresses take three bytes each, and byte 48 between them must stay as it was. From
    // 69 on come the order, four two-byte actions, the two-byte final action and four argument
    // bytes.
    const std::set<int> actions = span(45, 47) + span(49, 51) + span(69, 83) + span(92, 92);
    const std::set<int> gfx =
        span(28, 28) + span(30, 31) + span(43, 43) + span(53, 53) + span(55, 55) + span(90, 90);
    QTest::newRow("Stats") << 0 << QList<int>(stats.begin(), stats.end());
    QTest::newRow("Actions") << 1 << QList<int>(actions.begin(), actions.end());
    QTest::newRow("Gfx / Sound") << 2 << QList<int>(gfx.begin(), gfx.end());
}

void EnemyRecordTest::eachTabWritesOnlyItsOwnBytes()
{
    QFETCH(int, tab);
    QFETCH(QList<int>, own);
    Bytes record = marked();
    const auto refusal = tab == 0   ? EnemyRecord::patchStats(record, statsInput())
                         : tab == 1 ? EnemyRecord::patchActions(record, actionsInput())
                                    : EnemyRecord::patchGfx(record, gfxInput());
    QVERIFY(!refusal);
    for (int k = 0; k < EnemyRecord::kSize; ++k) {
        const bool changed = record[static_cast<std::size_t>(k)] != kMarker;
        // Fails in both directions: on a byte written outside the tab's set, and on a byte of the
        // set that still holds the marker.
        if (changed != own.contains(k))
            QFAIL(qPrintable(
                QStringLiteral("byte %1 %2").arg(k).arg(changed ? "was written" : "was not written")));
    }
    // Where the values went, in one look per tab.
    if (tab == 1) {
        // Actions 1 to 4 take two bytes each, low byte first; 300 is 0x012C and becomes 2C 01.
        // Argument rows 0 to 3 are stored as 1 to 4.
        QCOMPARE(bytesOf(record, 70, 14),
                 QByteArray("\x01\x00\x02\x00\x03\x00\x04\x00\x2C\x01\x01\x02\x03\x04", 14));
        QCOMPARE(record[Offset::Order], std::uint8_t(2));
        QCOMPARE(record[Offset::MaxCall], std::uint8_t(9));
    } else if (tab == 2) {
        QCOMPARE(bytesOf(record, 30, 2), QByteArray("\x05\x01", 2));
        QCOMPARE(record[Offset::BattleSprite], std::uint8_t(7));
        QCOMPARE(record[Offset::Movement], std::uint8_t(8));
        QCOMPARE(record[Offset::Palette], std::uint8_t(9));
        QCOMPARE(record[Offset::DeathSound], std::uint8_t(1));
        QCOMPARE(record[Offset::Music], std::uint8_t(10));
    } else {
        // Speed to Miss hold 1 to 8, so two of these fields stored in each other's place would be
        // caught. The item byte equals its input, 5, without the plus one that argument rows get.
        QCOMPARE(record[Offset::Speed], std::uint8_t(1));
        QCOMPARE(record[Offset::Offense], std::uint8_t(2));
        QCOMPARE(record[Offset::Defense], std::uint8_t(3));
        QCOMPARE(record[Offset::Status], std::uint8_t(4));
        QCOMPARE(record[Offset::Level], std::uint8_t(5));
        QCOMPARE(record[Offset::Guts], std::uint8_t(6));
        QCOMPARE(record[Offset::IQ], std::uint8_t(7));
        QCOMPARE(record[Offset::Miss], std::uint8_t(8));
        QCOMPARE(record[Offset::Item], std::uint8_t(5));
        QCOMPARE(record[Offset::ItemFreq], std::uint8_t(3));
        QCOMPARE(record[Offset::Type], std::uint8_t(2));
        QCOMPARE(record[Offset::The], std::uint8_t(1));
    }
}

void EnemyRecordTest::nameFillsTheFieldWithZeros_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("field");
    QTest::newRow("five characters") << "Slime" << QByteArray("\x83\x9C\x99\x9D\x95") + QByteArray(20, '\0');
    // A character the game cannot show becomes a zero in its own place, and b still lands in the
    // third byte.
    QTest::newRow("no game byte for !") << "A!b" << QByteArray("\x71\x00\x92", 3) + QByteArray(22, '\0');
    // A name that is too long is cut to 25 bytes, not refused, and a full field has no closing
    // zero.
    QTest::newRow("longer than 25") << QString(30, QLatin1Char('z')) << QByteArray(25, '\xAA');
    QTest::newRow("empty") << "" << QByteArray(25, '\0');
}

void EnemyRecordTest::nameFillsTheFieldWithZeros()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, field);
    EnemyRecord::StatsInput in = statsInput();
    in.name = name.toStdString();
    Bytes record = marked();
    QVERIFY(!EnemyRecord::patchStats(record, in));
    QCOMPARE(bytesOf(record, 1, 25), field);
    // The byte right after the name, where the 26th character of the 30-letter row would land if
    // the cut were missing.
    QCOMPARE(record[26], kMarker);
}

void EnemyRecordTest::keptValuesAreLeftAsStored()
{
    // kKeepStored differs from kNoRow: it leaves the stored byte alone, while kNoRow writes 0 for
    // an argument and is refused for the type.
    const int keep = EnemyRecord::kKeepStored;
    EnemyRecord::StatsInput stats = statsInput();
    stats.the = stats.item = stats.itemFreq = stats.type = keep;
    EnemyRecord::ActionsInput actions = actionsInput();
    actions.actions = {keep, keep, keep, keep};
    actions.arguments = {keep, keep, keep, keep};
    actions.finalAction = actions.order = keep;
    EnemyRecord::GfxInput gfx = gfxInput();
    gfx.overworld = gfx.battleSprite = gfx.deathSound = gfx.music = keep;

    // The three patches can share one buffer because their byte sets do not overlap.
    Bytes record = marked();
    QVERIFY(!EnemyRecord::patchStats(record, stats));
    QVERIFY(!EnemyRecord::patchActions(record, actions));
    QVERIFY(!EnemyRecord::patchGfx(record, gfx));
    for (int k :
         {0, 27, 87, 88, 28, 30, 31, 55, 90, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83})
        QCOMPARE(int(record[static_cast<std::size_t>(k)]), int(kMarker));
    // The typed fields beside them were still written.
    QCOMPARE(record[Offset::HP], std::uint8_t(0x34));
    QCOMPARE(record[Offset::MaxCall], std::uint8_t(9));
    QCOMPARE(record[Offset::Movement], std::uint8_t(8));
}

void EnemyRecordTest::argumentBytesAreRowPlusOne()
{
    EnemyRecord::ActionsInput in = actionsInput();
    // Byte 0 means no argument, so row 0 is stored as 1, row 229 as 230 (0xE6) and row 254 as 255
    // (0xFF), the last row that fits.
    in.arguments = {EnemyRecord::kNoRow, 0, 229, 254};
    Bytes record = marked();
    QVERIFY(!EnemyRecord::patchActions(record, in));
    QCOMPARE(bytesOf(record, 80, 4), QByteArray("\x00\x01\xE6\xFF", 4));
}

void EnemyRecordTest::argumentRowsAByteCannotHoldAreRefused()
{
    EnemyRecord::ActionsInput in = actionsInput();
    // 255 + 1 is 256, which cut to a byte would become 0 and read as no argument. The index counts
    // from 0 but the refusal counts from 1, hence cbArg2 and Argument 2 below.
    in.arguments[1] = 255; // the 256th row, as long lists offer
    Bytes record = marked();
    const auto refusal = EnemyRecord::patchActions(record, in);
    QVERIFY(refusal);
    QCOMPARE(QString::fromStdString(refusal->field), QStringLiteral("cbArg2"));
    QVERIFY(QString::fromStdString(refusal->message).startsWith(QLatin1String("Argument 2: ")));
    // The actions and the first argument were valid, yet none of them was written: a refused patch
    // leaves the whole record as it was.
    QCOMPARE(record, marked());
}

void EnemyRecordTest::aRefusalLeavesTheBufferUntouched()
{
    // Every field before it fits; the last one checked does not.
    EnemyRecord::StatsInput in = statsInput();
    in.type = EnemyRecord::kNoRow;
    Bytes record = marked();
    auto refusal = EnemyRecord::patchStats(record, in);
    QVERIFY(refusal);
    QCOMPARE(QString::fromStdString(refusal->field), QStringLiteral("cbType"));
    QCOMPARE(QString::fromStdString(refusal->message),
             QStringLiteral("Type: choose Normal, Insect or Metal"));
    QCOMPARE(record, marked());

    // 256 is one more than a byte holds. The record is reused from above, which works because the
    // refused stats patch left the marker in each byte.
    EnemyRecord::GfxInput gfx = gfxInput();
    gfx.palette = "256";
    refusal = EnemyRecord::patchGfx(record, gfx);
    QVERIFY(refusal);
    QCOMPARE(QString::fromStdString(refusal->message),
             QStringLiteral("Palette: enter a whole number from 0 to 255"));
    QCOMPARE(record, marked());
}

void EnemyRecordTest::addressesAreSixHexDigits()
{
    Bytes record = marked();
    // The low byte comes first in the record, so 05 0A C7 reads as C70A05. 05 and 0A also show
    // that each byte keeps its leading zero.
    record[45] = 0x05;
    record[46] = 0x0A;
    record[47] = 0xC7;
    QCOMPARE(QString::fromStdString(EnemyRecord::address(record, Offset::StartText)),
             QStringLiteral("C70A05"));

    EnemyRecord::ActionsInput in = actionsInput();
    in.startText = "EF1234";
    in.deathText = "c70a05"; // either case
    QVERIFY(!EnemyRecord::patchActions(record, in));
    // The reverse direction: EF1234 is split into 34 12 EF, so patching and address() agree on the
    // byte order.
    QCOMPARE(bytesOf(record, 45, 3), QByteArray("\x34\x12\xEF", 3));
    QCOMPARE(bytesOf(record, 49, 3), QByteArray("\x05\x0A\xC7", 3));
}

// Starts the tests with a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(EnemyRecordTest)
#include "tst_enemyrecord.moc"
