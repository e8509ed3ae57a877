// The document over a small synthetic image: what apply, undo and redo leave in the file,
// byte for byte, what they refuse, and how the history lives through Close and Open.
#include "document/RomDocument.h"
#include "rom/RomFile.h"
#include "tests/fixtures/TestRom.h"
#include "tests/rom/FaultyIo.h"

#include <QAction>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

Q_DECLARE_METATYPE(Patch)

namespace
{

// Inside the tables the program edits: an item's price, a store, the PSI names' start.
constexpr std::uint32_t kItem12Price = 0x155227 + 11 * 39 + 26;
constexpr std::uint32_t kStore3 = 0x1578B9 + 3 * 7;
constexpr std::uint32_t kPsi = 0x158F7A;
constexpr std::uint32_t kLastEnemyByte = 0x15EC5A;

// The smallest headered image the file accepts, every byte distinct from its neighbours.
std::vector<std::uint8_t> smallImage()
{
    std::vector<std::uint8_t> image(RomFile::kEditedEnd);
    for (std::size_t k = 0; k < image.size(); ++k)
        image[k] = static_cast<std::uint8_t>(k * 13 + (k >> 9));
    return image;
}

Patch patchOf(std::initializer_list<std::pair<std::uint32_t, std::vector<std::uint8_t>>> runs)
{
    Patch patch;
    for (const auto &run : runs)
        patch.add(run.first, run.second);
    return patch;
}

// The bytes a file holds once the patch is written, worked out here without the document.
QByteArray written(QByteArray bytes, const Patch &patch)
{
    for (const PatchRun &run : patch.runs())
        for (std::size_t i = 0; i < run.bytes.size(); ++i)
            bytes[int(run.offset + i)] = char(run.bytes[i]);
    return bytes;
}

// Whether a type hands out the stack its history lives on (a stack moved by its own undo()
// would write without the document's check of the file).
template <class T, class = void> struct HandsOutItsStack : std::false_type {
};
template <class T>
struct HandsOutItsStack<T, std::void_t<decltype(std::declval<T &>().undoStack())>> : std::true_type {
};

// What another program does: writes the file, and tells this one nothing.
void changeBehindTheBack(const QString &path, std::uint32_t offset, char value)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek(offset));
    QCOMPARE(file.write(&value, 1), qint64(1));
    file.close();
}

// The bytes the file holds at the patch's runs: the patch that puts them back.
Patch undoing(const QByteArray &bytes, const Patch &patch)
{
    Patch back;
    for (const PatchRun &run : patch.runs()) {
        const QByteArray old = bytes.mid(int(run.offset), int(run.bytes.size()));
        back.add(run.offset, std::vector<std::uint8_t>(old.begin(), old.end()));
    }
    return back;
}

using Range = QPair<quint32, quint32>;

QList<Range> ranges(const QSignalSpy &spy)
{
    QList<Range> all;
    for (const QList<QVariant> &signal : spy)
        all << Range(signal.at(0).toUInt(), signal.at(1).toUInt());
    return all;
}

} // namespace

class tst_document : public QObject
{
    Q_OBJECT

private slots:
    void patchOutsideTheRegionsIsRefused_data();
    void patchOutsideTheRegionsIsRefused();
    void wholeImageScopeWritesAnywhere();
    void battleSpriteStreamsAreWritableAsTheImageHoldsThem();
    void applyUndoRedoLeaveTheExactBytes();
    void applyThatChangesNothingMakesNoStep();
    void undoPutsBackWhatTheFileHeldAtTheApply();
    void outsideChangeRefusesTheStep_data();
    void outsideChangeRefusesTheStep();
    void failedWriteDuringAStepIsPutBack_data();
    void failedWriteDuringAStepIsPutBack();
    void menuActions();
    void menuActionReportsARefusal();
    void historyIsMovedOnlyThroughTheCheck();
    void closedFileRefusesEverything();
    void history_data();
    void history();
};

void tst_document::patchOutsideTheRegionsIsRefused_data()
{
    QTest::addColumn<Patch>("patch");
    QTest::newRow("the cartridge title") << patchOf({{0x101C0, {0x41}}});
    QTest::newRow("item 0, never written") << patchOf({{0x155200, {1, 2}}});
    QTest::newRow("over the end of the item table") << patchOf({{0x1578B1, {1, 2}}});
    QTest::newRow("between the item and store tables") << patchOf({{0x1578B2, {1}}});
    QTest::newRow("over the end of the enemy table") << patchOf({{kLastEnemyByte, {1, 2}}});
    QTest::newRow("one run inside, one outside") << patchOf({{kStore3, {9}}, {0x101C0, {0x41}}});
    QTest::newRow("one run over two tables") << patchOf({{0x1578B1, std::vector<std::uint8_t>(9, 7)}});
}

void tst_document::patchOutsideTheRegionsIsRefused()
{
    QFETCH(Patch, patch);
    TestRom rom(smallImage());
    const QByteArray before = rom.bytes();
    QSignalSpy changed(&rom.document(), &RomDocument::changed);

    const RomDocument::Outcome outcome = rom.document().apply(patch, QStringLiteral("Apply to X"));
    QCOMPARE(outcome.status, RomDocument::Outcome::Refused);
    QVERIFY2(QString::fromStdString(outcome.error).contains(QLatin1String("outside the tables")),
             outcome.error.c_str());
    QCOMPARE(rom.bytes(), before);
    QVERIFY(!rom.rom().backupMade()); // not even the backup: nothing was begun
    QVERIFY(!QFile::exists(QString::fromStdString(rom.rom().backupPath())));
    QCOMPARE(rom.document().stepCount(), 0);
    QCOMPARE(changed.count(), 0);
}

void tst_document::wholeImageScopeWritesAnywhere()
{
    TestRom rom(smallImage());
    const Patch patch = patchOf({{0x101C0, {0x41, 0x42}}, {kStore3, {9}}});
    const QByteArray before = rom.bytes();
    QVERIFY(
        rom.document().apply(patch, QStringLiteral("Apply patch.ips"), RomDocument::Scope::WholeImage).ok());
    QCOMPARE(rom.bytes(), written(before, patch));
    QVERIFY(rom.document().undo().ok());
    QCOMPARE(rom.bytes(), before);
}

void tst_document::battleSpriteStreamsAreWritableAsTheImageHoldsThem()
{
    // Battle sprite 1 at 0x0E1000: a 32 x 32 picture as one long fill of 512 bytes, its end
    // marker at 0x0E1003.
    std::vector<std::uint8_t> image = smallImage();
    const std::uint8_t entry[] = {0x00, 0x0E, 0xCE, 0x00, 1};
    std::copy(std::begin(entry), std::end(entry), image.begin() + 0x0E64EE);
    const std::uint8_t stream[] = {0xE5, 0xFF, 0x11, 0xFF};
    std::copy(std::begin(stream), std::end(stream), image.begin() + 0x0E1000);
    TestRom rom(image);
    const QByteArray before = rom.bytes();
    const Patch inside = patchOf({{0x0E1002, {0x22}}});
    QCOMPARE(rom.document().apply(inside, QStringLiteral("Save Battle sprite 1")).status,
             RomDocument::Outcome::Written);
    QCOMPARE(rom.bytes(), written(before, inside));
    const Patch past = patchOf({{0x0E1003, {0xFF, 0x00}}});
    const RomDocument::Outcome outcome = rom.document().apply(past, QStringLiteral("Save Battle sprite 1"));
    QCOMPARE(outcome.status, RomDocument::Outcome::Refused);
    QVERIFY2(QString::fromStdString(outcome.error).contains(QLatin1String("outside the tables")),
             outcome.error.c_str());
    QCOMPARE(rom.bytes(), written(before, inside));
    // The palettes are a fixed region.
    QVERIFY(rom.document().apply(patchOf({{0x0E6714, {1, 2}}}), QStringLiteral("Battle palette 0")).ok());
}

void tst_document::applyUndoRedoLeaveTheExactBytes()
{
    TestRom rom(smallImage());
    RomDocument &document = rom.document();
    QSignalSpy changed(&document, &RomDocument::changed);
    QSignalSpy said(&document, &RomDocument::written);

    // Two steps; the second has runs in two tables, one of them changing a byte it keeps.
    const Patch first = patchOf({{kItem12Price, {0x34, 0x12}}});
    const QByteArray original = rom.bytes();
    const Patch second = patchOf({{kStore3, {1, 2, 3, 4, 5, 6, 7}},
                                  {kPsi, {std::uint8_t(original.at(int(kPsi))), 0x71, 0x72}},
                                  {kLastEnemyByte, {0xEE}}});
    const QByteArray afterFirst = written(original, first);
    const QByteArray afterSecond = written(afterFirst, second);

    QCOMPARE(document.apply(first, QStringLiteral("Apply to Item 12 (Cookie)")).status,
             RomDocument::Outcome::Written);
    QCOMPARE(rom.bytes(), afterFirst);
    QCOMPARE(ranges(changed), (QList<Range>{{kItem12Price, 2}}));
    QCOMPARE(document.apply(second, QStringLiteral("Apply to Store 3")).status,
             RomDocument::Outcome::Written);
    QCOMPARE(rom.bytes(), afterSecond);
    QCOMPARE(document.stepCount(), 2);
    QCOMPARE(document.stepIndex(), 2);
    // One signal from the lowest to the highest byte the patch wrote.
    QCOMPARE(ranges(changed).last(), Range(kStore3, kLastEnemyByte + 1 - kStore3));

    changed.clear();
    QCOMPARE(document.undo().status, RomDocument::Outcome::Written);
    QCOMPARE(rom.bytes(), afterFirst);
    QCOMPARE(document.undo().status, RomDocument::Outcome::Written);
    QCOMPARE(rom.bytes(), original);
    QCOMPARE(document.stepIndex(), 0);
    QCOMPARE(ranges(changed), (QList<Range>{{kStore3, kLastEnemyByte + 1 - kStore3}, {kItem12Price, 2}}));
    // Nothing left to take back: nothing written, nothing said.
    changed.clear();
    QCOMPARE(document.undo().status, RomDocument::Outcome::NoChange);
    QCOMPARE(rom.bytes(), original);
    QCOMPARE(changed.count(), 0);

    QCOMPARE(document.redo().status, RomDocument::Outcome::Written);
    QCOMPARE(rom.bytes(), afterFirst);
    QCOMPARE(document.redo().status, RomDocument::Outcome::Written);
    QCOMPARE(rom.bytes(), afterSecond);
    QCOMPARE(document.redo().status, RomDocument::Outcome::NoChange);
    QCOMPARE(rom.bytes(), afterSecond);
    QCOMPARE(ranges(changed), (QList<Range>{{kItem12Price, 2}, {kStore3, kLastEnemyByte + 1 - kStore3}}));

    QCOMPARE(said.count(), 6);
    QCOMPARE(said.at(0).at(0).toString(), QStringLiteral("Apply to Item 12 (Cookie)"));
    QCOMPARE(said.at(2).at(0).toString(), QStringLiteral("Undo Apply to Store 3"));
    QCOMPARE(said.at(5).at(0).toString(), QStringLiteral("Redo Apply to Store 3"));

    // A new step after an undo drops the step that could have been done again.
    QVERIFY(document.undo().ok());
    const Patch third = patchOf({{kStore3 + 6, {0x55}}});
    QVERIFY(document.apply(third, QStringLiteral("Apply to Store 3 again")).ok());
    QCOMPARE(rom.bytes(), written(afterFirst, third));
    QCOMPARE(document.stepCount(), 2);
    QVERIFY(!document.canRedo());
}

void tst_document::undoPutsBackWhatTheFileHeldAtTheApply()
{
    // Another program writes a byte of the store just before an Apply over it, with nothing
    // read in between: the step keeps that byte, not the one the copy held a moment ago.
    TestRom rom(smallImage());
    RomDocument &document = rom.document();
    QCOMPARE(document.read(kStore3), std::uint8_t(rom.bytes().at(int(kStore3))));
    changeBehindTheBack(rom.path(), kStore3, 0x5D);
    const QByteArray outside = rom.bytes();
    QVERIFY(document.apply(patchOf({{kStore3, {1, 2, 3}}}), QStringLiteral("Apply to Store 3")).ok());
    QVERIFY(document.undo().ok());
    QCOMPARE(rom.bytes(), outside);
}

void tst_document::applyThatChangesNothingMakesNoStep()
{
    TestRom rom(smallImage());
    RomDocument &document = rom.document();
    const QByteArray before = rom.bytes();
    QSignalSpy changed(&document, &RomDocument::changed);

    // The bytes the file already holds, in two tables.
    const Patch same = patchOf(
        {{kStore3, {std::uint8_t(before.at(int(kStore3))), std::uint8_t(before.at(int(kStore3) + 1))}},
         {kPsi, {std::uint8_t(before.at(int(kPsi)))}}});
    QCOMPARE(document.apply(same, QStringLiteral("Apply to Store 3")).status, RomDocument::Outcome::NoChange);
    QCOMPARE(document.apply(Patch(), QStringLiteral("Apply to nothing")).status,
             RomDocument::Outcome::NoChange);
    QCOMPARE(rom.bytes(), before);
    QVERIFY(!rom.rom().backupMade());
    QCOMPARE(document.stepCount(), 0);
    QCOMPARE(changed.count(), 0);

    // Nor does it drop a step that could be done again.
    QVERIFY(document.apply(patchOf({{kStore3, {0x99}}}), QStringLiteral("Apply to Store 3")).ok());
    QVERIFY(document.undo().ok());
    QCOMPARE(document.apply(same, QStringLiteral("Apply to Store 3")).status, RomDocument::Outcome::NoChange);
    QVERIFY(document.canRedo());
    QCOMPARE(document.stepCount(), 1);
}

void tst_document::outsideChangeRefusesTheStep_data()
{
    QTest::addColumn<bool>("back");       // undo, or redo after an undo
    QTest::addColumn<quint32>("changed"); // the byte another program changes
    QTest::addColumn<bool>("refused");

    QTest::newRow("undo, first byte of the step") << true << quint32(kStore3) << true;
    QTest::newRow("undo, a byte of its second run") << true << quint32(kPsi + 1) << true;
    QTest::newRow("undo, a byte between its runs") << true << quint32(kStore3 + 7) << false;
    QTest::newRow("redo, last byte of the step") << false << quint32(kPsi + 2) << true;
    QTest::newRow("redo, a byte elsewhere") << false << quint32(kItem12Price) << false;
}

void tst_document::outsideChangeRefusesTheStep()
{
    QFETCH(bool, back);
    QFETCH(quint32, changed);
    QFETCH(bool, refused);

    TestRom rom(smallImage());
    RomDocument &document = rom.document();
    const QByteArray original = rom.bytes();
    const Patch patch = patchOf({{kStore3, {1, 2, 3}}, {kPsi, {4, 5, 6}}});
    QVERIFY(document.apply(patch, QStringLiteral("Apply to Store 3")).ok());
    if (!back)
        QVERIFY(document.undo().ok());
    const int index = document.stepIndex();
    QSignalSpy signal(&document, &RomDocument::changed);

    // The other program writes just before the step is asked for, with nothing read between.
    QByteArray outside = back ? written(original, patch) : original;
    outside[int(changed)] = char(outside.at(int(changed)) ^ 0x5A);
    changeBehindTheBack(rom.path(), changed, outside.at(int(changed)));
    const RomDocument::Outcome outcome = back ? document.undo() : document.redo();
    if (!refused) {
        QCOMPARE(outcome.status, RomDocument::Outcome::Written);
        QCOMPARE(rom.bytes(), written(outside, back ? undoing(original, patch) : patch));
        return;
    }
    QCOMPARE(outcome.status, RomDocument::Outcome::Refused);
    QVERIFY2(QString::fromStdString(outcome.error).contains(QLatin1String("changed in the file")),
             outcome.error.c_str());
    QCOMPARE(rom.bytes(), outside);
    QCOMPARE(document.stepIndex(), index);
    QCOMPARE(signal.count(), 0);
}

void tst_document::failedWriteDuringAStepIsPutBack_data()
{
    QTest::addColumn<bool>("back");
    QTest::addColumn<int>("failAt"); // the write that fails, counted from the step's first byte

    QTest::newRow("undo, its first byte") << true << 1;
    QTest::newRow("undo, in its second run") << true << 9;
    QTest::newRow("undo, its last byte") << true << 10;
    QTest::newRow("redo, its first byte") << false << 1;
    QTest::newRow("redo, in its second run") << false << 9;
}

void tst_document::failedWriteDuringAStepIsPutBack()
{
    QFETCH(bool, back);
    QFETCH(int, failAt);

    TestRom rom(smallImage());
    RomDocument &document = rom.document();
    // Seven bytes of a store, then three of the PSI names.
    const Patch patch = patchOf({{kStore3, {1, 2, 3, 4, 5, 6, 7}}, {kPsi, {8, 9, 10}}});
    QVERIFY(document.apply(patch, QStringLiteral("Apply to Store 3")).ok());
    if (!back)
        QVERIFY(document.undo().ok());
    const QByteArray before = rom.bytes();
    const int index = document.stepIndex();
    QSignalSpy changed(&document, &RomDocument::changed);

    failNthWrite(rom.rom(), failAt);
    const RomDocument::Outcome outcome = back ? document.undo() : document.redo();
    QCOMPARE(outcome.status, RomDocument::Outcome::Failed);
    QVERIFY(outcome.restored);
    QVERIFY(!outcome.error.empty());
    QCOMPARE(rom.bytes(), before);
    QCOMPARE(document.stepIndex(), index);
    QCOMPARE(changed.count(), 0);

    // The step is still there to be tried again.
    QVERIFY(back ? document.undo().ok() : document.redo().ok());
    QCOMPARE(document.stepIndex(), back ? index - 1 : index + 1);
    QCOMPARE(changed.count(), 1);
}

void tst_document::menuActions()
{
    TestRom rom(smallImage());
    RomDocument &document = rom.document();
    QObject owner;
    QAction *undo = document.createUndoAction(&owner);
    QAction *redo = document.createRedoAction(&owner);
    QCOMPARE(undo->text(), QStringLiteral("&Undo"));
    QVERIFY(!undo->isEnabled());
    QVERIFY(!redo->isEnabled());

    const QByteArray original = rom.bytes();
    const Patch first = patchOf({{kItem12Price, {0x34, 0x12}}});
    const Patch second = patchOf({{kStore3, {7}}});
    QVERIFY(document.apply(first, QStringLiteral("Apply to Item 12 (Candle 1)")).ok());
    QVERIFY(document.apply(second, QStringLiteral("Apply to Store 3 (Onett Burger Shop)")).ok());
    QCOMPARE(undo->text(), QStringLiteral("&Undo Apply to Store 3 (Onett Burger Shop)"));
    QVERIFY(undo->isEnabled());
    QVERIFY(!redo->isEnabled());

    // One trigger takes back one step, through the checked path.
    undo->trigger();
    QCOMPARE(document.stepIndex(), 1);
    QCOMPARE(rom.bytes(), written(original, first));
    QCOMPARE(undo->text(), QStringLiteral("&Undo Apply to Item 12 (Candle 1)"));
    QCOMPARE(redo->text(), QStringLiteral("&Redo Apply to Store 3 (Onett Burger Shop)"));
    undo->trigger();
    QCOMPARE(rom.bytes(), original);
    QVERIFY(!undo->isEnabled());
    QCOMPARE(redo->text(), QStringLiteral("&Redo Apply to Item 12 (Candle 1)"));

    redo->trigger();
    QCOMPARE(document.stepIndex(), 1);
    QCOMPARE(rom.bytes(), written(original, first));
    redo->trigger();
    QCOMPARE(rom.bytes(), written(written(original, first), second));
    QVERIFY(!redo->isEnabled());
    QCOMPARE(rom.messages().texts, QStringList());
}

void tst_document::menuActionReportsARefusal()
{
    TestRom rom(smallImage());
    RomDocument &document = rom.document();
    QObject owner;
    QAction *undo = document.createUndoAction(&owner);
    QAction *redo = document.createRedoAction(&owner);
    QSignalSpy failed(&document, &RomDocument::stepFailed);

    QVERIFY(document.apply(patchOf({{kStore3, {7, 8}}}), QStringLiteral("Apply to Store 3")).ok());
    changeBehindTheBack(rom.path(), kStore3 + 1, 0x42);
    const QByteArray outside = rom.bytes();
    undo->trigger();
    QCOMPARE(rom.bytes(), outside);
    QCOMPARE(document.stepIndex(), 1);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("Undo"));
    const QString text = failed.at(0).at(1).toString();
    QVERIFY2(text.startsWith(QLatin1String("Undo Apply to Store 3 could not be done: the bytes it would take "
                                           "back were changed in the file since")),
             qPrintable(text));

    // A failed write is told the same way, and the stack stays.
    changeBehindTheBack(rom.path(), kStore3 + 1, 8);
    QVERIFY(document.undo().ok());
    failNthWrite(rom.rom(), 2);
    redo->trigger();
    QCOMPARE(document.stepIndex(), 0);
    QCOMPARE(failed.count(), 2);
    QCOMPARE(failed.at(1).at(0).toString(), QStringLiteral("Redo"));
    QVERIFY2(
        failed.at(1).at(1).toString().startsWith(QLatin1String("Redo Apply to Store 3 could not be done: ")),
        qPrintable(failed.at(1).at(1).toString()));
    QVERIFY(!failed.at(1).at(1).toString().contains(QLatin1String("may still be written")));

    // When putting back fails too, the message says part of it may be written, and the step
    // stays where it was: the bytes in the file are now neither side of it.
    failNthWrite(rom.rom(), 2, 100);
    redo->trigger();
    failNthWrite(rom.rom(), 0);
    QCOMPARE(document.stepIndex(), 0);
    QCOMPARE(failed.count(), 3);
    QVERIFY2(failed.at(2).at(1).toString().endsWith(QLatin1String(" Part of it may still be written.")),
             qPrintable(failed.at(2).at(1).toString()));
    QCOMPARE(rom.byte(kStore3), std::uint8_t{7});
    QCOMPARE(document.redo().status, RomDocument::Outcome::Refused);
    QCOMPARE(rom.byte(kStore3), std::uint8_t{7});
}

void tst_document::historyIsMovedOnlyThroughTheCheck()
{
    // No caller reaches the stack itself, neither by a member nor as a child object a view
    // could be given; every way the document offers refuses over another program's 0x99.
    static_assert(!HandsOutItsStack<RomDocument>::value, "the undo stack must stay the document's own");
    TestRom rom(smallImage());
    RomDocument &document = rom.document();
    QVERIFY(document.findChildren<QUndoStack *>().isEmpty());
    QObject owner;
    QAction *undo = document.createUndoAction(&owner);
    QVERIFY(document.apply(patchOf({{kStore3, {7, 8}}}), QStringLiteral("Apply to Store 3")).ok());
    changeBehindTheBack(rom.path(), kStore3, char(0x99));
    const QByteArray outside = rom.bytes();
    QCOMPARE(document.undo().status, RomDocument::Outcome::Refused);
    undo->trigger();
    QCOMPARE(rom.bytes(), outside);
    QCOMPARE(document.stepIndex(), 1);
    QVERIFY(document.canUndo());
}

void tst_document::closedFileRefusesEverything()
{
    TestRom rom(smallImage());
    RomDocument &document = rom.document();
    QVERIFY(document.apply(patchOf({{kStore3, {7}}}), QStringLiteral("Apply to Store 3")).ok());
    const QByteArray before = rom.bytes();
    rom.rom().close();
    QVERIFY(!document.isOpen());
    QCOMPARE(document.apply(patchOf({{kStore3 + 1, {7}}}), QStringLiteral("Apply")).status,
             RomDocument::Outcome::Refused);
    QCOMPARE(document.undo().status, RomDocument::Outcome::Refused);
    QCOMPARE(document.stepIndex(), 1);
    QCOMPARE(document.read(kStore3), std::uint8_t{0});
    QCOMPARE(rom.bytes(), before);
}

void tst_document::history_data()
{
    QTest::addColumn<QString>("between"); // what happens between Close and Open
    QTest::addColumn<bool>("kept");

    QTest::newRow("nothing") << QString() << true;
    QTest::newRow("a byte outside the steps changed") << QStringLiteral("elsewhere") << false;
    QTest::newRow("a byte of a step changed") << QStringLiteral("step") << false;
    QTest::newRow("changed and changed back") << QStringLiteral("back") << true;
    QTest::newRow("a byte added at the end") << QStringLiteral("longer") << false;
}

void tst_document::history()
{
    QFETCH(QString, between);
    QFETCH(bool, kept);

    TestRom rom(smallImage());
    RomDocument &document = rom.document();
    const QByteArray original = rom.bytes();
    const Patch patch = patchOf({{kStore3, {7, 7}}});
    QVERIFY(document.apply(patch, QStringLiteral("Apply to Store 3")).ok());
    QVERIFY(document.apply(patchOf({{kPsi, {1}}}), QStringLiteral("Apply to the PSI names")).ok());
    QVERIFY(document.undo().ok());

    // Close ROM, then Open ROM of the same image, as the desktop does them.
    document.suspendHistory();
    rom.rom().close();
    if (between == QLatin1String("elsewhere")) {
        changeBehindTheBack(rom.path(), 0x101C0, 'X');
    } else if (between == QLatin1String("step")) {
        changeBehindTheBack(rom.path(), kStore3, 9);
    } else if (between == QLatin1String("back")) {
        const char was = rom.bytes().at(0x101C0);
        changeBehindTheBack(rom.path(), 0x101C0, 'X');
        changeBehindTheBack(rom.path(), 0x101C0, was);
    } else if (between == QLatin1String("longer")) {
        QFile file(rom.path());
        QVERIFY(file.open(QIODevice::Append));
        QCOMPARE(file.write("\0", 1), qint64(1));
    }
    std::string error;
    QVERIFY2(rom.rom().open(rom.path().toStdString(), error), error.c_str());
    QCOMPARE(document.resumeHistory(), kept);

    if (!kept) {
        QCOMPARE(document.stepCount(), 0);
        return;
    }
    QCOMPARE(document.stepCount(), 2);
    QCOMPARE(document.stepIndex(), 1);
    QVERIFY(document.redo().ok());
    QVERIFY(document.undo().ok());
    QVERIFY(document.undo().ok());
    QCOMPARE(rom.bytes(), original);

    // Another image: the history goes, whatever the file holds.
    QVERIFY(document.redo().ok());
    document.clearHistory();
    QCOMPARE(document.stepCount(), 0);
    QCOMPARE(document.undo().status, RomDocument::Outcome::NoChange);
    QCOMPARE(rom.bytes(), written(original, patch));
}

QTEST_MAIN(tst_document)
#include "tst_document.moc"
