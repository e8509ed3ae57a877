/*
 * Checks which file offset an address gets at three image sizes, and the wording given when it
 * gets none. Qt Test runs each test function once per row of the _data function named after it,
 * and the columns are fetched by the names and types declared there. The tests pass BankMap plain
 * numbers, an address and the image's end, so no image file is needed.
 */
#include "rom/BankMap.h"

#include <QtTest>

// Every reader of an address maps it through BankMap: the cases below state the console's
// mapping independently, for a headered image of 3 MiB, of exactly 4 MiB and of 6 MiB.
class tst_BankMap : public QObject
{
    Q_OBJECT

private slots:
    void fileOffset_data();
    void fileOffset();
    void reasons_data();
    void reasons();
};

namespace
{

// Ends as file offsets, with the 0x200 header counted in: an offset is valid only below them.
constexpr long k3MiB = 0x300000 + 0x200;
constexpr long k4MiB = 0x400000 + 0x200;
constexpr long k6MiB = 0x600000 + 0x200;

} // namespace

void tst_BankMap::fileOffset_data()
{
    QTest::addColumn<quint32>("address");
    QTest::addColumn<qlonglong>("small"); // 3 MiB; -1: maps nowhere
    QTest::addColumn<qlonglong>("exact"); // 4 MiB
    QTest::addColumn<qlonglong>("large"); // 6 MiB
    QTest::newRow("first byte") << 0xC00000u << 0x200LL << 0x200LL << 0x200LL;
    // From 0xC00000 up, the offset is the address less 0xC00000 plus the header: 0x10000 + 0x200 =
    // 0x10200.
    QTest::newRow("a bank's start") << 0xC10000u << 0x10200LL << 0x10200LL << 0x10200LL;
    QTest::newRow("last of 3 MiB") << 0xEFFFFFu << 0x2FFFFFLL + 0x200 << 0x2FFFFFLL + 0x200
                                   << 0x2FFFFFLL + 0x200;
    QTest::newRow("first past 3 MiB") << 0xF00000u << -1LL << 0x300200LL << 0x300200LL;
    QTest::newRow("last bank") << 0xFFFFFFu << -1LL << 0x3FFFFFLL + 0x200 << 0x3FFFFFLL + 0x200;
    // Here the address itself plus the header is the offset. 0x400200 is already the end of the 4
    // MiB image, so only the larger one has this byte.
    QTest::newRow("bank 0x40 past 4 MiB") << 0x400000u << -1LL << -1LL << 0x400200LL;
    // The grouping reader's class of fault: frames in bank 0x51 are not those of bank 0xD1.
    QTest::newRow("bank 0x51") << 0x510000u << -1LL << -1LL << 0x510200LL;
    QTest::newRow("bank 0x5F") << 0x5F1234u << -1LL << -1LL << 0x5F1434LL;
    QTest::newRow("bank 0x7D past a 6 MiB end") << 0x7D0000u << -1LL << -1LL << -1LL;
    QTest::newRow("last of 6 MiB") << 0x5FFFFFu << -1LL << -1LL << 0x5FFFFFLL + 0x200;
    // 0x600000 + 0x200 equals the end, 0x600200, which is the first offset outside; the row before
    // gives 0x6001FF, the last one inside.
    QTest::newRow("first past 6 MiB") << 0x600000u << -1LL << -1LL << -1LL;
    QTest::newRow("work memory 0x7E") << 0x7E0000u << -1LL << -1LL << -1LL;
    QTest::newRow("work memory 0x7F") << 0x7F8000u << -1LL << -1LL << -1LL;
    QTest::newRow("bank 0x3F") << 0x3F0000u << -1LL << -1LL << -1LL;
    QTest::newRow("a mirror 0x00:8000") << 0x008000u << -1LL << -1LL << -1LL;
    QTest::newRow("bank 0x80") << 0x800000u << -1LL << -1LL << -1LL;
    QTest::newRow("bank 0xBF") << 0xBFFFFFu << -1LL << -1LL << -1LL;
    // The low 24 bits alone, 0xC10000, would map to 0x10200, so this row fails if the top byte is
    // dropped.
    QTest::newRow("a fourth byte") << 0x01C10000u << -1LL << -1LL << -1LL;
    QTest::newRow("all ones") << 0xFFFFFFFFu << -1LL << -1LL << -1LL;
}

void tst_BankMap::fileOffset()
{
    QFETCH(quint32, address);
    QFETCH(qlonglong, small);
    QFETCH(qlonglong, exact);
    QFETCH(qlonglong, large);
    QCOMPARE(static_cast<qlonglong>(BankMap::fileOffset(address, k3MiB).value_or(-1)), small);
    QCOMPARE(static_cast<qlonglong>(BankMap::fileOffset(address, k4MiB).value_or(-1)), exact);
    QCOMPARE(static_cast<qlonglong>(BankMap::fileOffset(address, k6MiB).value_or(-1)), large);
    // A reason exactly where there is no offset.
    QCOMPARE(BankMap::whyNot(address, k3MiB).empty(), small >= 0);
    // Reasons are compared for the 3 and 6 MiB images; the 4 MiB one has only its offset checked.
    QCOMPARE(BankMap::whyNot(address, k6MiB).empty(), large >= 0);
}

void tst_BankMap::reasons_data()
{
    QTest::addColumn<quint32>("address");
    QTest::addColumn<qlonglong>("end");
    QTest::addColumn<QString>("reason");
    QTest::newRow("past the end") << 0xF00000u << static_cast<qlonglong>(k3MiB)
                                  << "$F00000 lies past the end of the image at 0x300200";
    QTest::newRow("a large image's bank") << 0x510200u << static_cast<qlonglong>(k3MiB)
                                          << "$510200 lies in a bank only an image of more than 4 MiB has";
    QTest::newRow("work memory")
        << 0x7E0000u << static_cast<qlonglong>(k6MiB)
        << "$7E0000 lies in no bank of the game's data (C0-FF, and 40-7D past 4 MiB)";
    QTest::newRow("a fourth byte")
        << 0x01C10000u << static_cast<qlonglong>(k6MiB)
        << "$01C10000 lies in no bank of the game's data (C0-FF, and 40-7D past 4 MiB)";
}

void tst_BankMap::reasons()
{
    QFETCH(quint32, address);
    QFETCH(qlonglong, end);
    QFETCH(QString, reason);
    // The whole text is compared, so a change of wording in whyNot must be made in the rows too.
    QCOMPARE(QString::fromStdString(BankMap::whyNot(address, static_cast<long>(end))), reason);
}

QTEST_APPLESS_MAIN(tst_BankMap)
#include "tst_bankmap.moc"
