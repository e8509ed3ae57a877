#include "rom/ASCIIControl.h"
#include "rom/mdMain.h"
#include "tests/fixtures/TestRom.h"

#include <QtTest>

namespace
{
constexpr std::uint32_t kAt = 0x200000; // a quiet spot of the sample image
}

class tst_GameText : public QObject
{
    Q_OBJECT

private slots:
    void everyByteRoundTrips();
    void characterWithoutByte();
    void readROMString_data();
    void readROMString();
    void writeROMString_data();
    void writeROMString();
    void filterGameText_data();
    void filterGameText();
};

void tst_GameText::everyByteRoundTrips()
{
    const std::string known = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ().?";
    int withCharacter = 0;
    for (int b = 0; b < 256; ++b) {
        const std::string c = GameByteToChar(static_cast<std::uint8_t>(b));
        if (c.empty())
            continue;
        ++withCharacter;
        QCOMPARE(c.size(), std::size_t(1));
        QVERIFY2(known.find(c) != std::string::npos, c.c_str());
        QCOMPARE(int(c[0]) + 0x30, b);
        QCOMPARE(int(CharToGameByte(c).value()), b);
    }
    QCOMPARE(withCharacter, 67);
    QCOMPARE(int(*CharToGameByte("a")), 0x91);
    QCOMPARE(int(*CharToGameByte("A")), 0x71);
    QCOMPARE(int(*CharToGameByte("0")), 0x60);
    QCOMPARE(int(*CharToGameByte("?")), 0x6F);
}

void tst_GameText::characterWithoutByte()
{
    for (const char *text : {"!", "'", "#", "", "ab", "\xC3\xA9", "\x7F"})
        QVERIFY2(!CharToGameByte(text).has_value(), text);
    QVERIFY(GameByteToChar(0x00).empty());
    QVERIFY(GameByteToChar(0xFF).empty());
    QVERIFY(GameByteToChar(0x51).empty()); // '!' + 0x30
}

void tst_GameText::readROMString_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("lastIndex");
    QTest::addColumn<QString>("text");
    QTest::newRow("Fire then zeros") << QByteArray("\x76\x99\xA2\x95\x00\x00", 6) << 5 << "Fire";
    QTest::newRow("a zero in the middle") << QByteArray("\x71\x00\x72", 3) << 2 << "AB";
    QTest::newRow("one byte") << QByteArray("\x71\x72", 2) << 0 << "A";
}

void tst_GameText::readROMString()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, lastIndex);
    QFETCH(QString, text);
    TestRom rom;
    rom.poke(kAt, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    QCOMPARE(QString::fromStdString(
                 ReadROMString(rom.document().reader(), kAt, static_cast<std::int16_t>(lastIndex))),
             text);
}

void tst_GameText::writeROMString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lastIndex");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("Ab!") << "Ab!" << 4 << QByteArray("\x71\x92\x00\x00\x00", 5);
    QTest::newRow("empty") << "" << 3 << QByteArray(4, '\0');
    QTest::newRow("nine characters, four bytes") << "ABCDEFGHI" << 3 << QByteArray("\x71\x72\x73\x74", 4);
    // A character outside the table is one zero byte, however many bytes UTF-8 needs for it.
    QTest::newRow("accented") << QString::fromUtf8("\xC3\xA9x") << 2 << QByteArray("\x00\xA8\x00", 3);
}

void tst_GameText::writeROMString()
{
    QFETCH(QString, text);
    QFETCH(int, lastIndex);
    QFETCH(QByteArray, stored);
    TestRom rom;
    const QByteArray before = rom.bytes(kAt - 4, stored.size() + 8);
    Patch patch;
    WriteROMString(patch, kAt, static_cast<std::int16_t>(lastIndex), text.toStdString());
    QVERIFY(rom.document().apply(patch, QStringLiteral("Name"), RomDocument::Scope::WholeImage).ok());
    QCOMPARE(rom.bytes(kAt, stored.size()), stored);
    // Nothing outside the field is touched.
    QCOMPARE(rom.bytes(kAt - 4, 4), before.left(4));
    QCOMPARE(rom.bytes(kAt + stored.size(), 4), before.mid(4 + stored.size(), 4));
}

void tst_GameText::filterGameText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("filtered");
    QTest::newRow("drops what has no byte") << "Bob's #1"
                                            << "Bobs 1";
    QTest::newRow("table characters only") << "Fire (x)?. 9"
                                           << "Fire (x)?. 9";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("non-ASCII") << QString::fromUtf8("Caf\xC3\xA9") << "Caf";
}

void tst_GameText::filterGameText()
{
    QFETCH(QString, text);
    QFETCH(QString, filtered);
    QCOMPARE(QString::fromStdString(FilterGameText(text.toStdString())), filtered);
}

QTEST_GUILESS_MAIN(tst_GameText)
#include "tst_gametext.moc"
