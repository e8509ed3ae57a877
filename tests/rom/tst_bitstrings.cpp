/*
 * Checks the helpers that turn integers into binary text and back, and the byte pickers whose
 * results follow from that text. Fixed tables pin the edge cases, such as negative values, empty
 * text and numbers wider than the requested width, while two sweeps compare the pickers with
 * ordinary shifts. Qt Test pairs a slot with the one of the same name ending in _data, runs it
 * once per row, and QFETCH takes each column by name and type.
 */
#include "rom/mdMain.h"

#include <QtTest>

class tst_BitStrings : public QObject
{
    Q_OBJECT

private slots:
    void intToBin_data();
    void intToBin();
    void padZeros();
    void binToInt_data();
    void binToInt();
    void bytePickers_data();
    void bytePickers();
    void pickersMatchShiftsInRange();
    void highByteValue();
};

void tst_BitStrings::intToBin_data()
{
    QTest::addColumn<qint32>("value");
    QTest::addColumn<QString>("digits");
    QTest::newRow("0") << 0 << "0";
    QTest::newRow("1") << 1 << "1";
    QTest::newRow("5") << 5 << "101";
    QTest::newRow("255") << 255 << "11111111";
    QTest::newRow("256") << 256 << "100000000";
    QTest::newRow("2^31-1") << 2147483647 << QString(31, QLatin1Char('1'));
    // Negative values yield a single character, the lowest bit: -5 is odd and gives 1, -2 is even
    // and gives 0.
    QTest::newRow("-1") << -1 << "1";
    QTest::newRow("-5") << -5 << "1";
    QTest::newRow("-2") << -2 << "0";
}

void tst_BitStrings::intToBin()
{
    QFETCH(qint32, value);
    QFETCH(QString, digits);
    QCOMPARE(QString::fromStdString(IntToBin(value)), digits);
}

void tst_BitStrings::padZeros()
{
    QCOMPARE(PadZeros("101", 8), std::string("00000101"));
    // The width is a minimum: longer text comes back whole, and a negative width adds nothing.
    QCOMPARE(PadZeros("101", 2), std::string("101"));
    QCOMPARE(PadZeros("", 3), std::string("000"));
    QCOMPARE(PadZeros("A", 2), std::string("0A"));
    QCOMPARE(PadZeros("7", -4), std::string("7"));
}

void tst_BitStrings::binToInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("eight zeros") << "00000000" << 0;
    QTest::newRow("eight ones") << "11111111" << 255;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("four digits") << "1010" << 10;
    QTest::newRow("letters count as 0") << "1x1" << 5;
    // Each character adds its digit value times its place, so "20" is 2 * 2 + 0 = 4.
    QTest::newRow("a digit 2 counts as 2") << "20" << 4;
}

void tst_BitStrings::binToInt()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(int(BinToInt(text.toStdString())), value);
}

void tst_BitStrings::bytePickers_data()
{
    QTest::addColumn<qint32>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("third");
    QTest::addColumn<int>("last");
    // Sixteen digits fill two bytes, 3 * 256 + 232 = 1000; the third has no digits left and reads
    // 0.
    QTest::newRow("1000 at 16") << 1000 << 16 << 3 << 232 << 0 << 232;
    QTest::newRow("70000 at 32") << 70000 << 32 << 0 << 1 << 17 << 112;
    // More digits than the width: the text is not cut.
    QTest::newRow("70000 at 16") << 70000 << 16 << 136 << 184 << 0 << 112;
    QTest::newRow("-1 at 16") << -1 << 16 << 0 << 1 << 0 << 1;
    QTest::newRow("-2 at 16") << -2 << 16 << 0 << 0 << 0 << 0;
    QTest::newRow("0x1234 at 16") << 0x1234 << 16 << 0x12 << 0x34 << 0 << 0x34;
}

void tst_BitStrings::bytePickers()
{
    QFETCH(qint32, value);
    QFETCH(int, width);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(int, third);
    QFETCH(int, last);
    const auto w = static_cast<std::uint8_t>(width);
    QCOMPARE(int(FirstByte(value, w)), first);
    QCOMPARE(int(SecondByte(value, w)), second);
    QCOMPARE(int(ThirdByte(value, w)), third);
    QCOMPARE(int(LastByte(value, w)), last);
}

void tst_BitStrings::pickersMatchShiftsInRange()
{
    // Within 0 <= value < 2^width the pickers are plain byte extraction.
    for (qint64 v = 0; v < 65536; v += 257) {
        QCOMPARE(int(FirstByte(qint32(v), 16)), int(v >> 8));
        QCOMPARE(int(LastByte(qint32(v), 16)), int(v & 0xFF));
    }
    // The 64-bit counter lets the final step pass 0x7FFFFFFF without signed overflow.
    for (qint64 v = 0; v < 0x7FFFFFFF; v += 0x01234567) {
        const auto value = qint32(v);
        QCOMPARE(int(FirstByte(value, 32)), int((v >> 24) & 0xFF));
        QCOMPARE(int(SecondByte(value, 32)), int((v >> 16) & 0xFF));
        QCOMPARE(int(ThirdByte(value, 32)), int((v >> 8) & 0xFF));
        QCOMPARE(int(LastByte(value, 32)), int(v & 0xFF));
    }
}

void tst_BitStrings::highByteValue()
{
    QCOMPARE(int(HighByteValue(3)), 768);
    QCOMPARE(int(HighByteValue(255)), 65280);
    QCOMPARE(int(HighByteValue(0)), 0);
}

QTEST_APPLESS_MAIN(tst_BitStrings)
#include "tst_bitstrings.moc"
