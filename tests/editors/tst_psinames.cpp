// The PSI names editor driven as a user would: read the boxes, type, click "Apply Changes",
// then read the image file's bytes.
#include "editors/frmPSINames.h"
#include "records/kinds/PsiNameTable.h"
#include "rom/ASCIIControl.h"
#include "tests/editors/WindowLayout.h"
#include "tests/fixtures/DesignFont.h"
#include "tests/fixtures/TestRom.h"
#include "tests/rom/FaultyIo.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

namespace
{

constexpr std::uint32_t kTable = 0x158F7A;
constexpr int kTableSize = 17 * 25;

template <class T> T *control(QWidget &window, const QString &name)
{
    T *found = window.findChild<T *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

QLineEdit *nameBox(QWidget &w, int p)
{
    return control<QLineEdit>(w, QStringLiteral("txtNames(%1)").arg(p));
}

void typeInto(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    // Key clicks know ASCII only; other characters come in as a paste would.
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(field, c.toLatin1());
        else
            field->insert(QString(c));
    }
}

void clickApply(QWidget &window)
{
    QTest::mouseClick(control<QPushButton>(window, QStringLiteral("cmdApply")), Qt::LeftButton);
}

std::uint32_t slotOf(int p)
{
    return kTable + 25 * static_cast<std::uint32_t>(p);
}

QByteArray slotBytes(const QByteArray &name)
{
    return name + QByteArray(25 - name.size(), '\0');
}

} // namespace

class tst_psinames : public QObject
{
    Q_OBJECT

private slots:
    void windowAndLayout();
    void applyWritesSlots_data();
    void applyWritesSlots();
    void applyWritesOnlyChangedSlots();
    void failedWrite();
    void closedRom();
    void undoAndRedoShowInTheWindow();
};

void tst_psinames::windowAndLayout()
{
    TestRom rom;
    frmPSINames w(&rom.document());
    w.show();
    QCOMPARE(w.objectName(), QStringLiteral("frmPSINames"));
    // "[*]" is where Qt shows the modified mark; it shows nothing while there are no edits.
    QCOMPARE(w.windowTitle(), QStringLiteral("PSI Names[*]"));
    QVERIFY(!w.isWindowModified());
    auto *tabs = control<QTabWidget>(w, QStringLiteral("strpMain"));
    QCOMPARE(tabs->count(), 1);
    QCOMPARE(tabs->tabText(0), QStringLiteral("PSI Names"));
    QCOMPARE(tabs->geometry(), w.rect());
    QCOMPARE(control<QGroupBox>(w, QStringLiteral("frameMain"))->title(), QStringLiteral("PSI"));

    auto *heading = control<QLabel>(w, QStringLiteral("Label1"));
    const QString blanks(26, QLatin1Char(' '));
    QCOMPARE(heading->text(), blanks + QStringLiteral("PSI Name") + blanks);
    QCOMPARE(heading->text().size(), 60);
    QVERIFY(heading->autoFillBackground());
    // White on the usual palette, and readable on a dark one: the colours of a list.
    QCOMPARE(heading->palette().color(heading->backgroundRole()), w.palette().color(QPalette::Base));
    QCOMPARE(heading->palette().color(heading->foregroundRole()), w.palette().color(QPalette::Text));
    QPalette dark = w.palette();
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Text, QColor(0xE0, 0xE0, 0xE0));
    dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    dark.setColor(QPalette::WindowText, QColor(0xF0, 0xF0, 0xF0));
    w.setPalette(dark);
    QCOMPARE(heading->palette().color(heading->backgroundRole()), QColor(0x20, 0x20, 0x20));
    QCOMPARE(heading->palette().color(heading->foregroundRole()), QColor(0xE0, 0xE0, 0xE0));
    w.setPalette(QPalette());
    QCOMPARE(heading->frameShape(), QFrame::Box);

    // Slot p in box p: 0-7 down the left column, 8-15 down the right, 16 below the right.
    for (int p = 0; p < 17; ++p) {
        QCOMPARE(nameBox(w, p)->text(),
                 QString::fromStdString(ReadROMString(rom.document().reader(), slotOf(p), 24)));
        QVERIFY(nameBox(w, p)->y() > heading->geometry().bottom());
    }
    QCOMPARE(nameBox(w, 0)->text(), QStringLiteral("PSI Glow"));
    for (int p = 1; p < 17; ++p) {
        QLineEdit *above = nameBox(w, p == 8 ? 0 : p - 1);
        QLineEdit *here = nameBox(w, p);
        if (p == 8) {
            QVERIFY(here->x() > nameBox(w, 7)->geometry().right());
            QCOMPARE(here->y(), above->y());
        } else {
            QCOMPARE(here->x(), above->x());
            QVERIFY(here->y() > above->geometry().bottom());
        }
    }
    QVERIFY(nameBox(w, 16)->y() > nameBox(w, 7)->geometry().bottom());

    auto *applyButton = control<QPushButton>(w, QStringLiteral("cmdApply"));
    QCOMPARE(applyButton->text(), QStringLiteral("Apply Changes"));
    const QRect onWindow(applyButton->mapTo(&w, QPoint(0, 0)), applyButton->size());
    QVERIFY(onWindow.right() > w.width() * 3 / 4);
    QVERIFY(onWindow.top() > nameBox(w, 16)->mapTo(&w, QPoint(0, 0)).y());
    QVERIFY(onWindow.bottom() < w.height());

    QCOMPARE(layoutFaults(&w), QStringList());
}

void tst_psinames::applyWritesSlots_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("readBack");

    QTest::newRow("seven characters shortened to four")
        << 4 << "Abcd" << slotBytes("\x71\x92\x93\x94") << "Abcd";
    QTest::newRow("empty clears the slot") << 0 << "" << QByteArray(25, '\0') << "";
    QTest::newRow("exactly 25 characters fill the slot")
        << 16 << "ABCDEFGHIJKLMNOPQRSTUVWXY"
        << QByteArray("\x71\x72\x73\x74\x75\x76\x77\x78\x79\x7A\x7B\x7C\x7D\x7E\x7F\x80\x81\x82\x83\x84\x85"
                      "\x86\x87\x88\x89")
        << "ABCDEFGHIJKLMNOPQRSTUVWXY";
    QTest::newRow("a longer name is cut to 25")
        << 8 << "ABCDEFGHIJKLMNOPQRSTUVWXYZ12"
        << QByteArray("\x71\x72\x73\x74\x75\x76\x77\x78\x79\x7A\x7B\x7C\x7D\x7E\x7F\x80\x81\x82\x83\x84\x85"
                      "\x86\x87\x88\x89")
        << "ABCDEFGHIJKLMNOPQRSTUVWXY";
    QTest::newRow("punctuation of the game's table")
        << 3 << "Ab!c" << slotBytes(QByteArray("\x71\x92\x51\x93", 4)) << "Ab!c";
    QTest::newRow("a zero stand-in inside the name")
        << 6 << "Ab\\x00c" << slotBytes(QByteArray("\x71\x92\x00\x93", 4)) << "Ab\\x00c";
    QTest::newRow("a character the game cannot show is dropped")
        << 9
        << QString::fromUtf8("Ab\xC3\xA9"
                             "c")
        << slotBytes(QByteArray("\x71\x92\x93", 3)) << "Abc";
}

void tst_psinames::applyWritesSlots()
{
    QFETCH(int, slot);
    QFETCH(QString, typed);
    QFETCH(QByteArray, stored);
    QFETCH(QString, readBack);

    TestRom rom;
    rom.poke(slotOf(4), {0x71, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97}); // "Abcdefg"
    const QByteArray before = rom.bytes();
    {
        frmPSINames w(&rom.document());
        w.show();
        typeInto(nameBox(w, slot), typed);
        clickApply(w);
        // A name with characters the game text cannot hold is written once the user agrees
        // (the recorder answers yes); a box takes 25 characters at most.
        const bool unwritable = typed.contains(QChar(0xE9));
        QCOMPARE(rom.messages().texts.size(), unwritable ? 1 : 0);
        if (unwritable)
            QVERIFY2(rom.messages().texts.at(0).contains(QString::fromUtf8("\"\xC3\xA9\"")),
                     qPrintable(rom.messages().texts.at(0)));
        // The boxes show what was written, with no mark: the file holds nothing else.
        QCOMPARE(nameBox(w, slot)->text(), readBack);
        QVERIFY(!w.isWindowModified());
    }
    const QByteArray after = rom.bytes();
    QCOMPARE(after.mid(slotOf(slot), 25), stored);
    QCOMPARE(after.left(kTable), before.left(kTable));
    QCOMPARE(after.mid(kTable + kTableSize), before.mid(kTable + kTableSize));

    frmPSINames again(&rom.document());
    QCOMPARE(nameBox(again, slot)->text(), readBack);
}

void tst_psinames::applyWritesOnlyChangedSlots()
{
    TestRom rom;
    // Slot 2 holds bytes without characters after its name; they show as their stand-ins.
    const QByteArray frost(
        "\x76\xA2\x9F\xA3\xA4\x00\xFF\x01\x00\x20\x2F\xEE\xFF\x10\x01\x02\x03\x04\x05\x06\x07\x08\x09"
        "\x0A\xFF",
        25);
    rom.poke(slotOf(2), std::vector<std::uint8_t>(frost.begin(), frost.end()));
    const QByteArray read = rom.bytes(kTable, kTableSize);
    frmPSINames w(&rom.document());
    w.show();
    QCOMPARE(nameBox(w, 2)->text(),
             QStringLiteral("Frost\\x00\\xFF\\x01\\x00\\x20\\x2F\\xEE\\xFF\\x10\\x01\\x02\\x03\\x04"
                            "\\x05\\x06\\x07\\x08\\x09\\x0A\\xFF"));

    // Nothing edited: no byte written, no undo step.
    clickApply(w);
    QCOMPARE(rom.bytes(kTable, kTableSize), read);
    QCOMPARE(rom.document().stepCount(), 0);

    // One slot edited: only its bytes change.
    typeInto(nameBox(w, 5), QStringLiteral("Zap"));
    clickApply(w);
    QByteArray expected = read;
    expected.replace(5 * 25, 25, slotBytes("\x8A\x91\xA0"));
    QCOMPARE(rom.bytes(kTable, kTableSize), expected);

    // A later change of the file is not shown, and Apply asks before it writes over it: told
    // to overwrite, it writes every box as the window shows it, the unedited ones with the
    // bytes it read, and the edited one as typed.
    rom.poke(slotOf(3), {0x71});
    QCOMPARE(nameBox(w, 3)->text(), QStringLiteral("PSI Frost"));
    typeInto(nameBox(w, 0), QStringLiteral("Hop"));
    rom.messages().choice = 1; // Reload, Overwrite, Cancel
    clickApply(w);
    QCOMPARE(rom.messages().texts.size(), 1);
    expected.replace(0, 25, slotBytes("\x78\x9F\xA0"));
    QCOMPARE(rom.bytes(kTable, kTableSize), expected);
    QCOMPARE(rom.bytes(slotOf(2), 25), frost); // written back as it was
}

void tst_psinames::failedWrite()
{
    TestRom rom;
    const QByteArray before = rom.bytes();
    frmPSINames w(&rom.document());
    w.show();
    typeInto(nameBox(w, 0), QStringLiteral("Sparkle"));
    typeInto(nameBox(w, 16), QStringLiteral("Hop"));
    // Only the bytes of the two edited slots that change are written; the last of them fails,
    // after the others went in.
    int changed = 0;
    const auto count = [&](int p, const char *name) {
        const std::vector<std::uint8_t> slot = PsiNameTable::slotBytes(name);
        for (int k = 0; k < 25; ++k)
            changed += static_cast<char>(slot[std::size_t(k)]) != before.at(slotOf(p) + k);
    };
    count(0, "Sparkle");
    count(16, "Hop");
    failNthWrite(rom.rom(), changed);
    clickApply(w);

    QCOMPARE(rom.bytes(), before);
    QCOMPARE(rom.messages().texts.size(), 1);
    QVERIFY(rom.messages().texts.at(0).contains(QLatin1String("The PSI names")));
    QCOMPARE(nameBox(w, 0)->text(), QStringLiteral("Sparkle"));
    QCOMPARE(nameBox(w, 16)->text(), QStringLiteral("Hop"));

    clickApply(w);
    QCOMPARE(rom.bytes(slotOf(16), 25), slotBytes("\x78\x9F\xA0"));
}

void tst_psinames::closedRom()
{
    TestRom rom;
    frmPSINames w(&rom.document());
    w.show();
    typeInto(nameBox(w, 5), QStringLiteral("Glimmer"));
    const QByteArray before = rom.bytes();
    rom.rom().close();
    clickApply(w);
    QCOMPARE(rom.bytes(), before);
    QCOMPARE(rom.messages().texts.size(), 1);
    QVERIFY(rom.messages().texts.at(0).startsWith(QLatin1String("No ROM is open")));
    QCOMPARE(nameBox(w, 5)->text(), QStringLiteral("Glimmer"));

    std::string error;
    QVERIFY(rom.rom().open(rom.path().toStdString(), error));
    clickApply(w);
    QCOMPARE(QString::fromStdString(ReadROMString(rom.document().reader(), slotOf(5), 24)),
             QStringLiteral("Glimmer"));
}

void tst_psinames::undoAndRedoShowInTheWindow()
{
    TestRom rom;
    const QByteArray before = rom.bytes();
    frmPSINames w(&rom.document());
    w.show();
    const QString old = nameBox(w, 9)->text();
    typeInto(nameBox(w, 9), QString::fromUtf8("Ab\xC3\xA9"
                                              "c"));
    clickApply(w);
    QCOMPARE(rom.messages().texts.size(), 1); // "é" would be dropped: yes, write it
    rom.messages().texts.clear();
    QCOMPARE(rom.document().undoText(), QStringLiteral("Apply to the PSI names"));
    QCOMPARE(nameBox(w, 9)->text(), QStringLiteral("Abc")); // what was written
    const QByteArray applied = rom.bytes();

    QVERIFY(rom.document().undo().ok());
    QCOMPARE(rom.bytes(), before);
    QCOMPARE(nameBox(w, 9)->text(), old);
    QVERIFY(rom.document().redo().ok());
    QCOMPARE(rom.bytes(), applied);
    QCOMPARE(nameBox(w, 9)->text(), QStringLiteral("Abc"));

    // A change outside the table leaves what is typed here alone.
    typeInto(nameBox(w, 2), QStringLiteral("Typed"));
    Patch store;
    store.add(0x1578B9, {9});
    QVERIFY(rom.document().apply(store, QStringLiteral("Apply to Store 0")).ok());
    QCOMPARE(nameBox(w, 2)->text(), QStringLiteral("Typed"));
    QCOMPARE(rom.messages().texts, QStringList());
}

QTEST_DESIGN_FONT_MAIN(tst_psinames)
#include "tst_psinames.moc"
