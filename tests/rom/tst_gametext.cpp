#include "rom/ASCIIControl.h"
#include "rom/mdMain.h"
#include "tests/fixtures/RealGame.h"
#include "tests/fixtures/TestRom.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QtTest>

namespace
{
// The write test also reads four bytes on either side of the field, so the margins must lie inside
// the image too.
constexpr std::uint32_t kAt = 0x200000; // a quiet spot of the sample image

// The size is passed explicitly because game text may contain zero bytes, which would otherwise
// end the string. The bytes are copied, so the result outlives the vector.
QByteArray bytesOf(const std::vector<std::uint8_t> &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<int>(bytes.size()));
}
// "\xNN", upper-case digits.
QString standIn(int b)
{
    // Upper-casing applies to the digits alone, since the calls bind tighter than the plus: 10
    // becomes "a", "0a", "0A" and finally "\x0A" with a small x.
    return QStringLiteral("\\x") + QString::number(b, 16).rightJustified(2, QLatin1Char('0')).toUpper();
}
} // namespace

// QtTest runs each slot once per row that the slot of the same name ending in _data adds; a slot
// without one runs once.
class tst_GameText : public QObject
{
    Q_OBJECT

private slots:
    void tableMatchesTheGame();
    void everyByteRoundTrips();
    void typedUnits_data();
    void typedUnits();
    void readROMString_data();
    void readROMString();
    void writeROMString_data();
    void writeROMString();
    void everyFieldReadsBackByteForByte();
    void filterGameText_data();
    void filterGameText();
};

void tst_GameText::tableMatchesTheGame()
{
    QFile file(QString::fromStdString(RealGame::path("realgame-text-table.json")));
    if (!file.open(QIODevice::ReadOnly))
        QSKIP(
            "the game's text table (../shared/realgame/realgame-text-table.json) is not beside the checkout");
    const QJsonArray rows = QJsonDocument::fromJson(file.readAll()).array();
    QVERIFY(!rows.isEmpty());
    // The order of the map matters: key() searches upwards from the lowest byte, so for a
    // character drawn by several bytes it returns the earliest.
    QMap<int, QString> game;
    for (const QJsonValue &row : rows)
        game.insert(row.toObject().value("byte").toInt(), row.toObject().value("character").toString());
    for (int b = 0; b < 256; ++b) {
        const QString shown = QString::fromStdString(GameByteToChar(static_cast<std::uint8_t>(b)));
        if (!game.contains(b)) {
            QCOMPARE(shown, standIn(b));
            continue;
        }
        // A character drawn by an earlier byte too keeps the stand-in; typing the character
        // gives the earlier byte.
        const int first = game.key(game.value(b));
        if (first != b) {
            QCOMPARE(shown, standIn(b));
            QCOMPARE(int(CharToGameByte(game.value(b).toStdString()).value()), first);
        } else {
            QCOMPARE(shown, game.value(b));
        }
    }
}

void tst_GameText::everyByteRoundTrips()
{
    int ownCharacter = 0;
    for (int b = 0; b < 256; ++b) {
        const std::string c = GameByteToChar(static_cast<std::uint8_t>(b));
        // Holding for all 256 bytes, this also proves that no two bytes share a text.
        QCOMPARE(int(CharToGameByte(c).value()), b);
        if (c.size() == 1)
            ++ownCharacter;
        else
            QCOMPARE(QString::fromStdString(c), standIn(b));
    }
    QCOMPARE(ownCharacter, 90);
    // The characters of the first table keep their bytes: the ASCII code + 0x30.
    for (const char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ().?"))
        QCOMPARE(int(CharToGameByte(std::string(1, c)).value()), c + 0x30);
}

void tst_GameText::typedUnits_data()
{
    QTest::addColumn<QString>("text");
    // Zero is a valid result, so a missing byte needs a value outside 0 to 255.
    QTest::addColumn<int>("byte"); // -1: no byte
    // Brackets and the number sign break the ASCII + 0x30 rule: "[" is 0x5B but gives 0x8D, not
    // 0x8B. The bar keeps it, 0x7C giving 0xAC.
    QTest::newRow("bracket") << "[" << 0x8D;
    QTest::newRow("closing bracket") << "]" << 0x8E;
    QTest::newRow("apostrophe") << "'" << 0x57;
    QTest::newRow("number sign") << "#" << 0x8F;
    QTest::newRow("bar") << "|" << 0xAC;
    QTest::newRow("stand-in, lower-case digits") << "\\x5b" << 0x5B;
    QTest::newRow("stand-in of a letter's byte") << "\\x71" << 0x71;
    QTest::newRow("stand-in of zero") << "\\x00" << 0x00;
    QTest::newRow("capital X is no stand-in") << "\\X41" << -1;
    QTest::newRow("not hexadecimal") << "\\x4G" << -1;
    QTest::newRow("backslash alone") << "\\" << -1;
    QTest::newRow("accented") << QString::fromUtf8("\xC3\xA9") << -1;
    QTest::newRow("two characters") << "ab" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("delete") << "\x7F" << -1;
}

void tst_GameText::typedUnits()
{
    QFETCH(QString, text);
    QFETCH(int, byte);
    const auto b = CharToGameByte(text.toStdString());
    QCOMPARE(b ? int(*b) : -1, byte);
}

void tst_GameText::readROMString_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("lastIndex");
    QTest::addColumn<QString>("text");
    QTest::newRow("Fire then zeros") << QByteArray("\x76\x99\xA2\x95\x00\x00", 6) << 5 << "Fire";
    // A zero followed by another byte belongs to the text; zeros after the last non-zero byte are
    // padding and vanish.
    QTest::newRow("a zero in the middle") << QByteArray("\x71\x00\x72", 3) << 2 << "A\\x00B";
    QTest::newRow("zeros inside, then padding")
        << QByteArray("\x71\x00\x00\x72\x00\x00", 6) << 5 << "A\\x00\\x00B";
    QTest::newRow("only zeros") << QByteArray(4, '\0') << 3 << "";
    QTest::newRow("no character of their own")
        << QByteArray("\x5B\x5F\x4F\xAE\xAB\xAD\x01", 7) << 6 << "\\x5B\\x5F\\x4F\\xAE\\xAB\\xAD\\x01";
    QTest::newRow("punctuation") << QByteArray("\x87\x57\x51\x8D\x8E\xAC", 6) << 5 << "W'![]|";
    // Last index 0 means a field of one byte, so the 0x72 behind it must not be read.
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
    QTest::newRow("Ab!") << "Ab!" << 4 << QByteArray("\x71\x92\x51\x00\x00", 5);
    QTest::newRow("empty") << "" << 3 << QByteArray(4, '\0');
    QTest::newRow("nine characters, four bytes") << "ABCDEFGHI" << 3 << QByteArray("\x71\x72\x73\x74", 4);
    // Five units typed as eleven characters fill five bytes, and the sixth is padding.
    QTest::newRow("stand-ins are one byte each")
        << "\\x00A\\xab[]" << 5 << QByteArray("\x00\x71\xAB\x8D\x8E\x00", 6);
    QTest::newRow("a stand-in cut by the field") << "ABC\\x41" << 2 << QByteArray("\x71\x72\x73", 3);
    // What has no byte is left out, and the name closes up behind it.
    QTest::newRow("accented") << QString::fromUtf8("\xC3\xA9x") << 2 << QByteArray("\xA8\x00\x00", 3);
    // Just the backslashes are lost. The "x4" after the second one is stored as two ordinary
    // characters, 0xA8 and 0x64.
    QTest::newRow("backslash that starts no stand-in")
        << "a\\b\\x4" << 4 << QByteArray("\x91\x92\xA8\x64\x00", 5);
}

void tst_GameText::writeROMString()
{
    QFETCH(QString, text);
    QFETCH(int, lastIndex);
    QFETCH(QByteArray, stored);
    TestRom rom;
    const QByteArray before = rom.bytes(kAt - 4, stored.size() + 8);
    Patch patch;
    // This fills the patch; the image changes when the patch is applied.
    WriteROMString(patch, kAt, static_cast<std::int16_t>(lastIndex), text.toStdString());
    QVERIFY(rom.document().apply(patch, QStringLiteral("Name"), RomDocument::Scope::WholeImage).ok());
    QCOMPARE(rom.bytes(kAt, stored.size()), stored);
    // Nothing outside the field is touched.
    QCOMPARE(rom.bytes(kAt - 4, 4), before.left(4));
    QCOMPARE(rom.bytes(kAt + stored.size(), 4), before.mid(4 + stored.size(), 4));
}

// Whatever a 25-byte name field holds, the text it reads as writes it back exactly, and is
// what FilterGameText leaves alone.
void tst_GameText::everyFieldReadsBackByteForByte()
{
    std::vector<std::vector<std::uint8_t>> fields = {
        std::vector<std::uint8_t>(25, 0x00), std::vector<std::uint8_t>(25, 0xFF),
        std::vector<std::uint8_t>(25, 0x5C), // backslash + 0x30: a comma
    };
    // The hardest case for telling text from padding: 24 zeros must survive because a letter
    // stands in the last byte.
    std::vector<std::uint8_t> zeroFirst(25, 0);
    zeroFirst[24] = 0x71;
    fields.push_back(zeroFirst);
    // The fixed seed yields the same fields on each run, so a failure can be repeated.
    QRandomGenerator random(17);
    for (int n = 0; n < 3000; ++n) {
        std::vector<std::uint8_t> field(25);
        // Gives 0 to 25 used bytes, covering empty and completely full fields; the rest stays
        // zero.
        const int used = random.bounded(26);
        for (int k = 0; k < used; ++k) {
            // Zeros, table bytes and everything else, about equally.
            const int kind = random.bounded(3);
            field[static_cast<std::size_t>(k)] =
                static_cast<std::uint8_t>(kind == 0   ? 0
                                          : kind == 1 ? 0x50 + random.bounded(0x5E)
                                                      : random.bounded(256));
        }
        fields.push_back(field);
    }
    for (const std::vector<std::uint8_t> &field : fields) {
        const std::string text = DecodeGameText(field);
        QCOMPARE(bytesOf(EncodeROMString(24, text)), bytesOf(field));
        QCOMPARE(FilterGameText(text), text);
        QVERIFY(SplitGameText(text).size() <= 25);
    }
}

void tst_GameText::filterGameText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("filtered");
    QTest::newRow("punctuation stays") << "Bob's #1!"
                                       << "Bob's #1!";
    QTest::newRow("table characters only") << "Fire (x)?. 9"
                                           << "Fire (x)?. 9";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("non-ASCII") << QString::fromUtf8("Caf\xC3\xA9") << "Caf";
    QTest::newRow("stand-ins read as the game shows them") << "\\x71\\x5b\\xab"
                                                           << "A\\x5B\\xAB";
    QTest::newRow("trailing zeros are padding") << "AB\\x00\\x00"
                                                << "AB";
    QTest::newRow("a zero before a name stays") << "\\x00AB"
                                                << "\\x00AB";
    QTest::newRow("backslash alone") << "a\\b"
                                     << "ab";
}

void tst_GameText::filterGameText()
{
    QFETCH(QString, text);
    QFETCH(QString, filtered);
    QCOMPARE(QString::fromStdString(FilterGameText(text.toStdString())), filtered);
}

// The guiless main needs no display. The moc output is included below because the Q_OBJECT class
// is declared in a source file, not a header.
QTEST_GUILESS_MAIN(tst_GameText)
#include "tst_gametext.moc"
