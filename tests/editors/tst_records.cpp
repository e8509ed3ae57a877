// The record rules of the item, PSI name and store tables, without any window.
#include "records/ItemRecord.h"
#include "editors/PsiNameTable.h"
#include "editors/mdStore.h"
#include "rom/RomAccess.h"
#include "tests/fixtures/TestRom.h"

#include <QtTest>

using Field = ItemRecord::Field;

// Lets Qt Test carry a Field through a data column, as refusedTexts_data does.
Q_DECLARE_METATYPE(ItemRecord::Field)

namespace
{

// A record with every byte distinct, so a field written to the wrong place shows.
ItemRecord markedRecord()
{
    // The values run from 0xA0 in byte 0 to 0xC5 in byte 37. None is zero, so a byte that was
    // cleared shows as well as one that was moved.
    ItemRecord::Bytes bytes{};
    for (std::size_t k = 0; k < bytes.size(); ++k)
        bytes[k] = static_cast<std::uint8_t>(0xA0 + k);
    return ItemRecord(bytes);
}

// Every text here is accepted by setTyped, so a test can spoil a single field and know which one
// caused the refusal.
ItemRecord::Typed acceptableTexts()
{
    ItemRecord::Typed typed;
    typed.name = "Cookie";
    typed.cost = "400";
    typed.type = "17";
    typed.strength = "1";
    typed.extraPower = "2";
    typed.epIncrease = "3";
    typed.special = "4";
    typed.help = "C5000A";
    return typed;
}

// Returns a reference into the given Typed, so assigning to the result changes that one text. It
// must not outlive the object passed in.
std::string &textOf(ItemRecord::Typed &typed, Field field)
{
    switch (field) {
    case Field::Cost:
        return typed.cost;
    case Field::Type:
        return typed.type;
    case Field::Strength:
        return typed.strength;
    case Field::ExtraPower:
        return typed.extraPower;
    case Field::EPIncrease:
        return typed.epIncrease;
    case Field::Special:
        return typed.special;
    case Field::Help:
        return typed.help;
    }
    // Reached by a field that has no case above; the name is the one text without a case of its
    // own.
    return typed.name;
}

// Copies the bytes, so the result stays valid after a temporary vector is gone.
QByteArray toBytes(const std::vector<std::uint8_t> &v)
{
    return QByteArray(reinterpret_cast<const char *>(v.data()), static_cast<int>(v.size()));
}

} // namespace

// The flag and typed-text tests work on records in memory. Those that read or write an image make
// a TestRom of their own and compare the file's bytes before and after.
class tst_records : public QObject
{
    Q_OBJECT

private slots:
    void itemOffsets();
    void flags_data();
    void flags();
    void joinFlagsSetsEachBit();
    void fieldsAreLittleEndian();
    void typedFieldsLandInTheirBytes();
    void typedEdgeValues_data();
    void typedEdgeValues();
    void refusedTexts_data();
    void refusedTexts();
    void names_data();
    void names();
    void itemReadWriteStayInsideBytes0To37();
    void itemZeroAndOutOfRangeAreNeverTouched();
    void psiSlots();
    void psiWriteCoversTheWholeTableOnly();
    void storeOffsetsAndWrites();
};

void tst_records::itemOffsets()
{
    // Records lie 39 bytes apart, one more than the 38 a record holds: 0x155200 + 39 = 0x155227
    // for item 1, and 0x155200 + 39 * 253 = 0x15788B for the last.
    QCOMPARE(ItemRecord::offset(1), 0x155227L);
    QCOMPARE(ItemRecord::offset(253), 0x15788BL);
    QVERIFY(!ItemRecord::isEditable(0));
    QVERIFY(ItemRecord::isEditable(1));
    QVERIFY(ItemRecord::isEditable(253));
    QVERIFY(!ItemRecord::isEditable(254));
}

// Each row gives a stored byte, the boxes it checks, and the byte those boxes build again. The
// last differs from the first where splitting loses information.
void tst_records::flags_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<QString>(
        "checked"); // I infinite, P permanent, C chicken, o Poo, J Jeff, a Paula, N Ness
    QTest::addColumn<int>("rebuilt");

    // Bit 7 works the other way round from the rest: clear means Infinite Use is checked, set
    // means it is not.
    QTest::newRow("0x00: only Infinite Use") << 0x00 << "I" << 0x00;
    QTest::newRow("0x80: nothing") << 0x80 << "" << 0x80;
    QTest::newRow("0xFF: all but Infinite Use") << 0xFF << "PCoJaN" << 0xFF;
    // Either of bits 5 and 6 checks Permanent, but joining sets both, so 0x20 and 0x40 both come
    // back as 0x60. Code that must keep such a byte cannot simply split and join it.
    QTest::newRow("0x20: Permanent through bit 5") << 0x20 << "IP" << 0x60;
    QTest::newRow("0x40: Permanent through bit 6") << 0x40 << "IP" << 0x60;
    QTest::newRow("0x08: Poo, not Permanent") << 0x08 << "Io" << 0x08;
    // 0x95 is 1001 0101: bit 7 leaves Infinite Use off, and bits 4, 2 and 0 are Chicken, Jeff and
    // Ness.
    QTest::newRow("0x95") << 0x95 << "CJN" << 0x95;
}

void tst_records::flags()
{
    QFETCH(int, byte);
    QFETCH(QString, checked);
    QFETCH(int, rebuilt);

    const ItemRecord::Flags flags = ItemRecord::splitFlags(static_cast<std::uint8_t>(byte));
    // The search minds upper and lower case, which keeps "P" for Permanent apart from "o" and "a"
    // for Poo and Paula.
    QCOMPARE(flags.infiniteUse, checked.contains('I'));
    QCOMPARE(flags.permanent, checked.contains('P'));
    QCOMPARE(flags.chicken, checked.contains('C'));
    QCOMPARE(flags.poo, checked.contains('o'));
    QCOMPARE(flags.jeff, checked.contains('J'));
    QCOMPARE(flags.paula, checked.contains('a'));
    QCOMPARE(flags.ness, checked.contains('N'));
    QCOMPARE(int(ItemRecord::joinFlags(flags)), rebuilt);
}

void tst_records::joinFlagsSetsEachBit()
{
    // Starting from "nothing checked" (0x80), each box alone moves exactly its bits.
    const struct {
        // A pointer to member, so the loop can check a different box each time with the same code.
        bool ItemRecord::Flags::*box;
        int byte;
    } boxes[] = {
        {&ItemRecord::Flags::infiniteUse, 0x00}, {&ItemRecord::Flags::permanent, 0xE0},
        {&ItemRecord::Flags::chicken, 0x90},     {&ItemRecord::Flags::poo, 0x88},
        {&ItemRecord::Flags::jeff, 0x84},        {&ItemRecord::Flags::paula, 0x82},
        {&ItemRecord::Flags::ness, 0x81},
    };
    for (const auto &b : boxes) {
        // A fresh object for each row, with all boxes off; otherwise the bits of earlier rows
        // would add up.
        ItemRecord::Flags flags;
        flags.*(b.box) = true;
        QCOMPARE(int(ItemRecord::joinFlags(flags)), b.byte);
    }
}

void tst_records::fieldsAreLittleEndian()
{
    ItemRecord::Bytes bytes{};
    bytes[25] = 7;
    // 0x90 and then 0x01 read as 0x0190, which is 400. The effect in bytes 29 and 30 works alike:
    // 05 01 is 0x0105, or 261.
    bytes[26] = 0x90;
    bytes[27] = 0x01;
    bytes[29] = 0x05;
    bytes[30] = 0x01;
    bytes[31] = 11;
    bytes[32] = 22;
    bytes[33] = 33;
    bytes[34] = 44;
    // The help address takes three bytes, low byte first: 0A 00 C5 reads as C5000A, with its inner
    // zeros kept.
    bytes[35] = 0x0A;
    bytes[36] = 0x00;
    bytes[37] = 0xC5;
    const ItemRecord record(bytes);
    QCOMPARE(int(record.type()), 7);
    QCOMPARE(int(record.price()), 400);
    QCOMPARE(int(record.effect()), 261);
    QCOMPARE(int(record.strength()), 11);
    QCOMPARE(int(record.epIncrease()), 22);
    QCOMPARE(int(record.extraPower()), 33);
    QCOMPARE(int(record.special()), 44);
    QCOMPARE(record.helpAddress(), std::string("C5000A"));
}

// Types into a record full of marked bytes and compares the whole record, so both a misplaced
// field and a touched neighbour show up.
void tst_records::typedFieldsLandInTheirBytes()
{
    ItemRecord record = markedRecord();
    ItemRecord::Typed typed;
    typed.name = "Ab";
    typed.cost = "4660"; // 0x1234
    typed.type = "9";
    typed.strength = "31";
    typed.extraPower = "33";
    typed.epIncrease = "32";
    typed.special = "34";
    // Lower-case hexadecimal digits are accepted. The bytes go in from the low end: 34, 12, EF.
    typed.help = "ef1234";
    QVERIFY(!record.setTyped(typed));

    ItemRecord::Bytes expected = markedRecord().bytes();
    // The game's code for a letter is its ASCII code plus 0x30: "A" 0x41 becomes 0x71 and "b" 0x62
    // becomes 0x92.
    expected[0] = 0x71;
    expected[1] = 0x92;
    // The rest of the name field is cleared, or the end of a longer old name would still be read
    // after the new one.
    for (std::size_t k = 2; k < 25; ++k)
        expected[k] = 0;
    expected[25] = 9;
    expected[26] = 0x34;
    expected[27] = 0x12;
    expected[31] = 31;
    expected[32] = 32; // E.P. increase lies before extra power
    expected[33] = 33;
    expected[34] = 34;
    expected[35] = 0x34;
    expected[36] = 0x12;
    expected[37] = 0xEF;
    // Flags (28) and effect (29-30) are not typed; they keep their bytes.
    QCOMPARE(record.bytes(), expected);
}

void tst_records::typedEdgeValues_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<int>("typeByte");
    QTest::addColumn<int>("price");

    // Only the first three digits of the type count: "1234" is stored as 123 and "2559" as 255. A
    // three-digit number above 255 is not shortened and is refused, as the "type 256" row of
    // refusedTexts_data shows.
    QTest::newRow("type 1234 stores 123") << "1234"
                                          << "0" << 123 << 0;
    // 65535 is the highest cost that two bytes hold; one more is refused.
    QTest::newRow("type 2559 stores 255") << "2559"
                                          << "65535" << 255 << 65535;
    QTest::newRow("type 0, one digit") << "0"
                                       << "1" << 0 << 1;
    QTest::newRow("blanks around the numbers") << " 7 "
                                               << " 400 " << 7 << 400;
}

void tst_records::typedEdgeValues()
{
    QFETCH(QString, type);
    QFETCH(QString, cost);
    QFETCH(int, typeByte);
    QFETCH(int, price);

    ItemRecord record = markedRecord();
    ItemRecord::Typed typed = acceptableTexts();
    typed.type = type.toStdString();
    typed.cost = cost.toStdString();
    // setTyped returns a refusal, so an empty result means that the texts were stored.
    QVERIFY(!record.setTyped(typed));
    QCOMPARE(int(record.type()), typeByte);
    QCOMPARE(int(record.price()), price);
}

// The "message" column holds only the start of the expected message. Rows after the first for a
// field can therefore give just its label.
void tst_records::refusedTexts_data()
{
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    const QString cost = QStringLiteral("Cost: enter a whole number from 0 to 65535");
    QTest::newRow("cost 65536") << Field::Cost << "65536" << cost;
    QTest::newRow("cost negative") << Field::Cost << "-1" << cost;
    QTest::newRow("cost empty") << Field::Cost << "" << cost;
    QTest::newRow("cost with letters") << Field::Cost << "12ab" << cost;
    QTest::newRow("cost with a decimal point") << Field::Cost << "1.5" << cost;
    QTest::newRow("type 256") << Field::Type << "256"
                              << "Type: enter a whole number from 0 to 255";
    QTest::newRow("type a12") << Field::Type << "a12"
                              << "Type: enter a whole number from 0 to 255";
    QTest::newRow("type 1x4: 1x is no number") << Field::Type << "1x4"
                                               << "Type:";
    QTest::newRow("type 12x") << Field::Type << "12x"
                              << "Type:";
    QTest::newRow("type empty") << Field::Type << ""
                                << "Type:";
    QTest::newRow("strength 256") << Field::Strength << "256"
                                  << "Strength: enter a whole number from 0 to 255";
    QTest::newRow("extra power -1") << Field::ExtraPower << "-1"
                                    << "Extra Power: enter a whole number from 0 to 255";
    QTest::newRow("E.P. increase x") << Field::EPIncrease << "x"
                                     << "E.P. Increase: enter a whole number from 0 to 255";
    // Special does not shorten its text as Type does: here a fourth digit makes the number too
    // large and it is refused.
    QTest::newRow("special 1000") << Field::Special << "1000"
                                  << "Special: enter a whole number from 0 to 255";
    QTest::newRow("special empty") << Field::Special << ""
                                   << "Special:";
    QTest::newRow("help empty") << Field::Help << ""
                                << "Help Text Address $: enter six hexadecimal digits";
    QTest::newRow("help five digits") << Field::Help << "C5000"
                                      << "Help Text Address $:";
    QTest::newRow("help seven digits") << Field::Help << "C5000AB"
                                       << "Help Text Address $:";
    // This text, "C5 00A" and "$C5000" are all six characters long, so it is the wrong character
    // and not the length that gets them refused.
    QTest::newRow("help not hex") << Field::Help << "C5G00A"
                                  << "Help Text Address $:";
    QTest::newRow("help with a blank inside") << Field::Help << "C5 00A"
                                              << "Help Text Address $:";
    QTest::newRow("help with $") << Field::Help << "$C5000"
                                 << "Help Text Address $:";
}

void tst_records::refusedTexts()
{
    QFETCH(Field, field);
    QFETCH(QString, text);
    QFETCH(QString, message);

    ItemRecord record = markedRecord();
    ItemRecord::Typed typed = acceptableTexts();
    // Spoils the one field under test; the others keep texts that would be stored.
    textOf(typed, field) = text.toStdString();
    const auto refusal = record.setTyped(typed);
    QVERIFY(refusal);
    QCOMPARE(refusal->field, ItemRecord::id(field));
    // The refusal carries an id instead of the enum value, so the way back from id to field has to
    // give the same field.
    QCOMPARE(ItemRecord::fieldOfId(refusal->field), std::optional<Field>(field));
    QVERIFY2(QString::fromStdString(refusal->message).startsWith(message),
             qPrintable(QString::fromStdString(refusal->message)));
    // A refusal leaves the whole record alone, including the fields whose texts were fine. The
    // accepted texts differ from the marked bytes, so a partial store would show.
    QCOMPARE(record.bytes(), markedRecord().bytes());
}

void tst_records::names_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");

    QTest::newRow("plain") << "Cookie"
                           << "Cookie";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("25 characters") << "ABCDEFGHIJKLMNOPQRSTUVWXY"
                                   << "ABCDEFGHIJKLMNOPQRSTUVWXY";
    // The field holds 25 characters, so "Y" is the last letter kept and "Zabcd" is dropped.
    QTest::newRow("30 characters are cut to 25") << "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd"
                                                 << "ABCDEFGHIJKLMNOPQRSTUVWXY";
    QTest::newRow("characters the game cannot show") << "Bob's #1!"
                                                     << "Bobs 1";
    QTest::newRow("a character beyond ASCII") << QString::fromUtf8("Caf\u00e9 au lait") << "Caf au lait";
}

void tst_records::names()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);

    ItemRecord record = markedRecord();
    ItemRecord::Typed texts = acceptableTexts();
    texts.name = typed.toStdString();
    QVERIFY(!record.setTyped(texts));
    QCOMPARE(QString::fromStdString(record.name()), stored);
    // The name field ends where the type byte begins, whatever the length typed.
    QCOMPARE(int(record.type()), 17);
    // Counts UTF-8 bytes, where "é" takes two: "Café au lait" has 12 characters but 13 bytes, so
    // the zeros are checked from byte 13 on. That is a cautious start, as the stored name is only
    // 11 characters long.
    const int kept = qMin(static_cast<int>(typed.toStdString().size()), 25);
    for (int k = kept; k < 25; ++k)
        QCOMPARE(int(record.bytes()[static_cast<std::size_t>(k)]), 0);

    // PSI names follow the same rules as item names: same text in, same reading back, in a slot of
    // 25 bytes whatever the length typed.
    const std::vector<std::uint8_t> slot = PsiNameTable::slotBytes(typed.toStdString());
    QCOMPARE(int(slot.size()), 25);
    QCOMPARE(QString::fromStdString(PsiNameTable::nameFromBytes(slot)), stored);
}

void tst_records::itemReadWriteStayInsideBytes0To37()
{
    TestRom rom;
    const long r = ItemRecord::offset(12);
    // Byte 38 lies between this record's last byte and the next record. The mark makes a write
    // that runs one byte too far visible, and it is set before the snapshot so that it belongs to
    // the expected image.
    rom.poke(static_cast<std::uint32_t>(r + 38), {0x5A});
    const QByteArray before = rom.bytes();

    const ItemRecord record = ItemRecord::read(12, ReadROMByte);
    QCOMPARE(toBytes({record.bytes().begin(), record.bytes().end()}), before.mid(r, 38));

    ItemRecord changed = markedRecord();
    // patch() only describes the change; the bytes reach the file when the document applies it.
    QVERIFY(rom.document().apply(changed.patch(12), QStringLiteral("Apply")).ok());
    const QByteArray after = rom.bytes();
    QCOMPARE(after.mid(r, 38), toBytes({changed.bytes().begin(), changed.bytes().end()}));
    QCOMPARE(after.left(r), before.left(r));
    QCOMPARE(after.mid(r + 38), before.mid(r + 38)); // byte 38 and everything after it
}

void tst_records::itemZeroAndOutOfRangeAreNeverTouched()
{
    TestRom rom;
    // Puts non-zero bytes where item 0 would lie, so the all-zero record expected below can only
    // mean that the table was not read for it.
    rom.poke(ItemRecord::kTableOffset, {0x71, 0x72, 0x73});
    const QByteArray before = rom.bytes();
    QCOMPARE(ItemRecord::read(0, ReadROMByte).bytes(), ItemRecord::Bytes{});
    // Items outside 1 to 253 give an empty patch, so applying it would change nothing. That covers
    // item 0, the first id past the end and a negative one.
    QVERIFY(markedRecord().patch(0).empty());
    QVERIFY(markedRecord().patch(254).empty());
    QVERIFY(markedRecord().patch(-1).empty());
    QCOMPARE(rom.bytes(), before);
}

void tst_records::psiSlots()
{
    QCOMPARE(PsiNameTable::slotOffset(0), 0x158F7AL);
    // Slot 16 is the last: 0x158F7A + 400 is 0x15910A, and its 25th byte is 0x159122.
    QCOMPARE(PsiNameTable::slotOffset(16) + PsiNameTable::kSlotSize - 1, 0x159122L);

    TestRom rom;
    // Bytes without a character are skipped and reading goes on after them.
    rom.poke(static_cast<std::uint32_t>(PsiNameTable::slotOffset(3)),
             {0x76, 0x99, 0x00, 0xA2, 0x95, 0xFF, 0x00, 0x71});
    // Clears the other 17 bytes of the slot, so nothing from the sample's own name follows the
    // bytes set above.
    for (int k = 8; k < 25; ++k)
        rom.poke(static_cast<std::uint32_t>(PsiNameTable::slotOffset(3) + k), {0});
    const PsiNameTable table = PsiNameTable::read();
    // The "A" comes from 0x71 at the end, after 00 FF 00, so a zero inside the slot does not end
    // the name.
    QCOMPARE(QString::fromStdString(table.names[3]), QStringLiteral("FireA"));
    QCOMPARE(QString::fromStdString(table.names[0]), QStringLiteral("PSI Glow"));
}

void tst_records::psiWriteCoversTheWholeTableOnly()
{
    TestRom rom;
    const QByteArray before = rom.bytes();
    PsiNameTable table = PsiNameTable::read();
    table.names[0] = "Zip";
    // One letter too many, in the last slot. If the 26th were written, it would land just behind
    // the table and the comparison of the bytes after it would fail.
    table.names[16] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QVERIFY(table.write());

    const QByteArray after = rom.bytes();
    const long first = PsiNameTable::kTableOffset;
    const int size = PsiNameTable::kSlotCount * PsiNameTable::kSlotSize;
    QCOMPARE(after.mid(first, size), toBytes(table.bytes()));
    QCOMPARE(after.left(first), before.left(first));
    QCOMPARE(after.mid(first + size), before.mid(first + size));
    // "Zip" is 8A 99 A0, and the zero after it shows that the old, longer name was cleared. The
    // length is given because the text itself holds a zero.
    QCOMPARE(after.mid(first, 4), QByteArray("\x8A\x99\xA0\x00", 4));
}

void tst_records::storeOffsetsAndWrites()
{
    QCOMPARE(mdStore::storeOffset(0), 0x1578B9L);
    // A store takes seven bytes, one for each slot: 64 * 7 = 448 = 0x1C0, and 0x1578B9 + 0x1C0 =
    // 0x157A79.
    QCOMPARE(mdStore::storeOffset(64), 0x157A79L);
    QCOMPARE(mdStore::storeOffset(64) + mdStore::kSlotCount - 1, 0x157A7FL);

    TestRom rom;
    // 254 and 255 are beyond the last editable item, 253; reading still returns them unchanged.
    rom.poke(0x157A79, {0, 1, 2, 226, 231, 254, 255});
    QCOMPARE(mdStore::readStore(64), (mdStore::Goods{0, 1, 2, 226, 231, 254, 255}));

    const QByteArray before = rom.bytes();
    QVERIFY(mdStore::writeStore(64, {9, 8, 7, 6, 5, 4, 3}));
    // Stores run from 0 to 64. The snapshot is taken after both refused calls, so a stray write by
    // either would show in the comparisons below.
    QVERIFY(!mdStore::writeStore(65, {1, 1, 1, 1, 1, 1, 1}));
    QVERIFY(!mdStore::writeStore(-1, {1, 1, 1, 1, 1, 1, 1}));
    const QByteArray after = rom.bytes();
    QCOMPARE(after.mid(0x157A79, 7), QByteArray("\x09\x08\x07\x06\x05\x04\x03", 7));
    QCOMPARE(after.left(0x157A79), before.left(0x157A79));
    QCOMPARE(after.mid(0x157A80), before.mid(0x157A80));
    // Reading a store that does not exist gives seven zeros and no error, so a caller that needs
    // to tell the two apart must check the index itself.
    QCOMPARE(mdStore::readStore(65), mdStore::Goods{});
}

// Runs without a GUI application object, so no widget can be created in these tests.
QTEST_GUILESS_MAIN(tst_records)
#include "tst_records.moc"
