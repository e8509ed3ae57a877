// The Tools menu on a desktop with an image open: patches made and applied, the changes
// since opening, the checksum. Files are compared byte for byte.
#include "records/patches/Checksum.h"
#include "shell/PatchTools.h"
#include "shell/frmDesktop.h"
#include "tests/fixtures/Captions.h"
#include "tests/fixtures/DesignFont.h"
#include "tests/fixtures/TestRom.h"
#include "tools/SampleRom.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace
{

// A file that cannot be opened reads as an empty array, just as an empty file does, so tests that
// care about existence ask QFile::exists instead.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the file or truncates the one at that path in place. QVERIFY returns only from this
// helper: a failed open marks the test failed, but the caller goes on to its next line. The QFile
// destructor flushes and closes, so the bytes are on disk when this returns.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The desktop over a sample image; the image is opened through Open ROM as a user would.
class Session
{
public:
    // The order matters: the bytes are read and copied to original.smc while the image is
    // untouched, and the fixture's own handle is closed before the desktop opens the same path.
    // The copy is called original.smc for a headerless image too, though it then has no header.
    explicit Session(bool headered = true)
        : m_rom(image(headered), headered ? QStringLiteral("game.smc") : QStringLiteral("game.sfc"))
    {
        m_original = m_rom.bytes();
        writeFile(m_rom.folder() + QStringLiteral("/original.smc"), m_original);
        m_rom.rom().close();
        m_ok = m_desktop.openRom(m_rom.path());
    }
    static std::vector<std::uint8_t> image(bool headered)
    {
        // The sample is made with a 0x200-byte copier header, so the headerless variant is the
        // same data with those first bytes cut off.
        std::vector<std::uint8_t> bytes = SampleRom::make();
        if (!headered)
            bytes.erase(bytes.begin(), bytes.begin() + 0x200);
        return bytes;
    }
    bool ok() const { return m_ok; }
    TestRom &rom() { return m_rom; }
    frmDesktop &desktop() { return m_desktop; }
    PatchTools &tools() { return *m_desktop.patchTools(); }
    QString original() const { return m_rom.folder() + QStringLiteral("/original.smc"); }
    const QByteArray &originalBytes() const { return m_original; }
    // A reference to the fixture's own list, so clear() in a test empties the record itself and
    // the next size() counts only what is said after it.
    QStringList &messages() { return m_rom.messages().texts; }
    // Writes a few bytes through the document, as a window's Apply does.
    bool edit(std::uint32_t offset, const std::vector<std::uint8_t> &bytes)
    {
        // Offsets are those of the headered layout whichever file is open: an edit at 0x110200
        // comes out as 0x110000 in the IPS patch of both variants. Gives false when the document
        // refuses the write.
        Patch patch;
        patch.add(offset, bytes);
        return m_desktop.document()->apply(patch, QStringLiteral("Edit")).ok();
    }

private:
    // Members are built in this order and destroyed in reverse, so the fixture exists before the
    // desktop opens its file and outlives the desktop.
    TestRom m_rom;
    frmDesktop m_desktop;
    QByteArray m_original;
    // Set from openRom in the constructor, where a failed QVERIFY could not stop the test; each
    // test that makes a Session checks ok() before going on.
    bool m_ok = false;
};

// Item 12, records of 39 bytes, byte 26 within the record: 0x155200 + 468 + 26 = 0x1553EE. The
// value is 16 bits, low byte first, so {0x34, 0x12} is 0x1234, or 4660.
constexpr std::uint32_t kItemCost = 0x155200 + 39 * 12 + 26;
// Enemy 4, records of 94 bytes, byte 33 within the record: 0x1597E7 + 376 + 33 = 0x159980.
constexpr std::uint32_t kEnemyHp = 0x1597E7 + 94 * 4 + 33;

} // namespace

// Apart from menu(), each test works on a fresh Session, so neither edits nor recorded messages
// carry over. Tests of the Make Patch dialog queue a zero-delay timer first and then trigger the
// menu entry: trigger() does not return until the dialog closes, and the timer's lambda runs
// inside the dialog's event loop to drive it.
class tst_PatchTools : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void menu();
    void makeThenApplyGivesTheEditedImage_data();
    void makeThenApplyGivesTheEditedImage();
    void makeRefusesWhatCannotBePatched();
    void damagedPatchWritesNothing();
    void changesSinceOpen();
    void changesAfterAWriteWithoutBackup();
    void toolsRefuseADeletedImage();
    void checksumShownAndFixed_data();
    void checksumShownAndFixed();
    void offersTheOldestBackup();
    void noteFollowsTheOriginalTyped();
    void listFollowsTheOriginalAsItIsTyped();

private:
    // Lives as long as the test object, so the redirected settings folder is there for every test
    // and is removed at the end.
    QTemporaryDir m_settings;
};

void tst_PatchTools::initTestCase()
{
    // QSettings::setPath affects only objects made afterwards, so this has to run before the first
    // desktop is built; initTestCase is called ahead of the tests.
    QVERIFY(m_settings.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
}

void tst_PatchTools::menu()
{
    frmDesktop desktop;
    auto *menu = desktop.findChild<QMenu *>(QStringLiteral("mnuTools"));
    QVERIFY(menu);
    QCOMPARE(menu->title(), QStringLiteral("&Tools"));
    const std::pair<const char *, const char *> entries[] = {{"mnuMakePatch", "Make Patch..."},
                                                             {"mnuApplyPatch", "Apply Patch..."},
                                                             {"mnuChanges", "Changes Since Open..."},
                                                             {"mnuFixChecksum", "Fix Checksum"}};
    // findChild searches all descendants, so finding an entry by name does not show where it sits;
    // the contains() check requires it to be directly in the Tools menu.
    for (const auto &[name, text] : entries) {
        auto *entry = desktop.findChild<QAction *>(QLatin1String(name));
        QVERIFY2(entry && menu->actions().contains(entry), name);
        QCOMPARE(withoutAccessKey(entry->text()), QLatin1String(text));
    }
}

void tst_PatchTools::makeThenApplyGivesTheEditedImage_data()
{
    // The format follows the extension of the patch name. The upper-case work.BPS checks that its
    // case does not matter.
    QTest::addColumn<bool>("headered");
    QTest::addColumn<QString>("patchName");
    QTest::newRow("headered, IPS") << true << "work.ips";
    QTest::newRow("headered, BPS") << true << "work.bps";
    QTest::newRow("headerless, IPS") << false << "work.ips";
    QTest::newRow("headerless, BPS") << false << "work.BPS";
}

// Three edits in separate tables are put in a patch against the untouched copy; the image is then
// set back to the original and the patch applied, which must bring back the edited file byte for
// byte.
void tst_PatchTools::makeThenApplyGivesTheEditedImage()
{
    QFETCH(bool, headered);
    QFETCH(QString, patchName);
    Session s(headered);
    QVERIFY(s.ok());
    QVERIFY(s.edit(kItemCost, {0x34, 0x12}));
    QVERIFY(s.edit(kEnemyHp, {0xFF, 0xFF}));
    QVERIFY(s.edit(0x110200, {1, 2, 3, 4}));
    const QByteArray edited = s.rom().bytes();
    const QString patch = s.rom().folder() + QLatin1Char('/') + patchName;
    QVERIFY(s.tools().makePatch(s.original(), patch));
    QVERIFY2(s.messages().isEmpty(), qPrintable(s.messages().join('\n')));

    // Patches hold the game data without the copier header: the first record of an IPS
    // patch starts at the item's offset less 0x200 whatever the image's layout.
    const QByteArray bytes = readFile(patch);
    // This endsWith is case-sensitive, so every name other than one in lower-case .ips, work.BPS
    // included, is expected to start with BPS1.
    QVERIFY(bytes.startsWith(patchName.endsWith(QLatin1String(".ips")) ? "PATCH" : "BPS1"));
    if (bytes.startsWith("PATCH")) {
        // The first record follows the five letters of PATCH, and its offset is three bytes, high
        // byte first. The lowest of the three edits is at 0x110200, which less the header is
        // 0x110000.
        const std::uint32_t first =
            std::uint32_t(quint8(bytes[5])) << 16 | std::uint32_t(quint8(bytes[6])) << 8 | quint8(bytes[7]);
        QCOMPARE(first, 0x110000u);
    }

    // Applied to the original, as one undoable step, it gives the edited image exactly.
    writeFile(s.rom().path(), s.originalBytes());
    // The image was rewritten in place rather than replaced by a rename, so the path still names
    // the file the desktop holds open.
    s.rom().rom().noticeOutsideChanges();
    s.messages().clear();
    QVERIFY(s.tools().applyPatch(patch));
    QCOMPARE(s.rom().bytes(), edited);
    QCOMPARE(s.messages().size(), 1); // the question, listing what it changes
    QVERIFY2(s.messages().first().contains(QLatin1String("Item 12")) &&
                 s.messages().first().contains(QLatin1String("Enemy 4")) &&
                 s.messages().first().contains(QLatin1String("Sprite 0")),
             qPrintable(s.messages().first()));
    // The patch changed three separate places; a single undo has to take back all of them.
    QVERIFY(s.desktop().document()->undo().ok());
    QCOMPARE(s.rom().bytes(), s.originalBytes());
}

// Each refusal is reached with the other causes out of the way: first no difference at all, then a
// difference but a shorter original, then a good original but an extension that is no patch
// format.
void tst_PatchTools::makeRefusesWhatCannotBePatched()
{
    Session s;
    QVERIFY(s.ok());
    const QString patch = s.rom().folder() + QStringLiteral("/none.ips");
    QVERIFY(!s.tools().makePatch(s.original(), patch)); // no differences
    QVERIFY(s.messages().last().contains(QLatin1String("nothing to put in a patch")));
    QVERIFY(!QFile::exists(patch));

    const QString shorter = s.rom().folder() + QStringLiteral("/short.smc");
    writeFile(shorter, s.originalBytes().left(s.originalBytes().size() - 0x8000));
    // Without this edit the images would have no difference to patch, and a later refusal could
    // come from that instead of from the size or the extension.
    QVERIFY(s.edit(kItemCost, {1, 2}));
    QVERIFY(!s.tools().makePatch(shorter, patch));
    QVERIFY(s.messages().last().contains(QLatin1String("differ in size")));
    QVERIFY(!s.tools().makePatch(s.original(), s.rom().folder() + QStringLiteral("/work.zip")));
    QVERIFY(!QFile::exists(patch));
}

void tst_PatchTools::damagedPatchWritesNothing()
{
    Session s;
    QVERIFY(s.ok());
    QVERIFY(s.edit(kItemCost, {0x34, 0x12}));
    const QString good = s.rom().folder() + QStringLiteral("/good.bps");
    QVERIFY(s.tools().makePatch(s.original(), good));
    const QByteArray patch = readFile(good);
    const QByteArray before = s.rom().bytes();

    struct Damage {
        const char *name;
        QByteArray bytes;
        const char *reason;
    };
    QByteArray flipped = patch;
    // A BPS file ends in three CRC32 values, 12 bytes in all. Position size - 20 lies before them,
    // so a single flipped bit damages the contents while the stored checksums stay as they were.
    flipped[flipped.size() - 20] = char(flipped[flipped.size() - 20] ^ 1);
    // The IPS arrays give their lengths because they contain zero bytes, and the literals are
    // split so that the letters are not read as part of the hex escape. In cut.ips the record
    // promises 5 bytes, but a length of 11 leaves just one, the "a". In grows.ips one byte goes to
    // 0x7F0000, far past the end of a 3 MiB image.
    const Damage damages[] = {
        {"cut.bps", patch.left(patch.size() - 3), ""},
        {"flipped.bps", flipped, "CRC32"},
        {"applied-twice.bps", patch, "CRC32"}, // its source is the original, not the edited image
        {"cut.ips",
         QByteArray("PATCH\x00\x10\x00\x00\x05"
                    "ab",
                    11),
         "cut short"},
        {"grows.ips",
         QByteArray("PATCH\x7F\x00\x00\x00\x01"
                    "aEOF",
                    14),
         "expand"},
    };
    // All cases run on the same session, so each must be refused with exactly one message and
    // leave the edited bytes as they were for the next.
    for (const Damage &d : damages) {
        const QString path = s.rom().folder() + QLatin1Char('/') + QLatin1String(d.name);
        writeFile(path, d.bytes);
        s.messages().clear();
        QVERIFY2(!s.tools().applyPatch(path), d.name);
        QCOMPARE(s.messages().size(), 1);
        QVERIFY2(s.messages().first().contains(QLatin1String(d.reason)) &&
                     s.messages().first().contains(QLatin1String("Nothing was written")),
                 qPrintable(s.messages().first()));
        QCOMPARE(s.rom().bytes(), before);
    }
}

void tst_PatchTools::changesSinceOpen()
{
    Session s;
    QVERIFY(s.ok());
    // With nothing written yet, showing the changes still succeeds; it reports that there are
    // none.
    QVERIFY(s.tools().showChanges());
    QVERIFY(s.messages().last().startsWith(QLatin1String("Nothing has been written to game.smc")));
    QVERIFY(s.edit(kItemCost, {0x34, 0x12}));
    // The first byte of slot 2, counted from 0 in slots of 25 bytes: 0x158F7A + 50 = 0x158FAC.
    QVERIFY(s.edit(0x158F7A + 25 * 2, {0x71}));
    QVERIFY(s.tools().showChanges());
    const QString text = s.messages().last();
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Item 12 \\(.*\\): Cost"))), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("PSI name 2")), qPrintable(text));
}

void tst_PatchTools::changesAfterAWriteWithoutBackup()
{
    Session s;
    QVERIFY(s.ok());
    // No backup can be made (a folder has its name); the user writes all the same.
    QVERIFY(QDir().mkdir(s.rom().path() + QStringLiteral(".bak")));
    // Answers yes to the question whether to write without a backup; the edit below depends on it.
    s.rom().messages().answer = true;
    QVERIFY(s.edit(kItemCost, {0x34, 0x12}));
    QVERIFY(s.tools().fixChecksum());
    QVERIFY(s.rom().bytes() != s.originalBytes());
    QVERIFY(s.tools().showChanges());
    QVERIFY2(s.messages().last().startsWith(
                 QLatin1String("game.smc has been written since it was opened, without a backup")),
             qPrintable(s.messages().last()));
}

void tst_PatchTools::toolsRefuseADeletedImage()
{
    Session s;
    QVERIFY(s.ok());
    QVERIFY(s.edit(kItemCost, {0x34, 0x12}));
    // On Unix an open handle outlives the removal of its name, so reads and writes through it
    // could still succeed. The tools have to notice that the path no longer leads to that file.
    QVERIFY(QFile::remove(s.rom().path()));
    // Counted after the edit, so the checks below look only at the two refusals, one from each
    // tool.
    const int shown = s.messages().size();
    QVERIFY(!s.tools().fixChecksum());
    QVERIFY(!s.tools().showChanges());
    QCOMPARE(s.messages().size(), shown + 2);
    for (const QString &text : s.messages().mid(shown))
        QVERIFY2(text.contains(QLatin1String("is no longer the file that was opened")), qPrintable(text));
    QVERIFY(!QFile::exists(s.rom().path()));
}

void tst_PatchTools::checksumShownAndFixed_data()
{
    QTest::addColumn<bool>("headered");
    QTest::newRow("headered") << true;
    QTest::newRow("headerless") << false;
}

void tst_PatchTools::checksumShownAndFixed()
{
    QFETCH(bool, headered);
    Session s(headered);
    QVERIFY(s.ok());
    auto *label = s.desktop().findChild<QLabel *>(QStringLiteral("lblChecksum"));
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("Checksum matches")); // the sample's was made right
    QVERIFY(s.edit(kItemCost, {0x34, 0x12}));
    // The label catches up with an edit through the event loop, hence the retry; after fixChecksum
    // it must be right at once.
    QTRY_VERIFY(label->text().startsWith(QLatin1String("Checksum does not match")));

    QVERIFY(s.tools().fixChecksum());
    QCOMPARE(label->text(), QStringLiteral("Checksum matches"));
    // Against a sum worked out here: 2 MiB once, the last 1 MiB twice.
    const QByteArray file = s.rom().bytes();
    const int header = headered ? 0x200 : 0;
    // 32 bits are enough: at most 255 for each of 4 Mi counted bytes, about 1.07 billion.
    std::uint32_t sum = 0;
    for (int i = header; i < file.size(); ++i)
        sum += quint8(file[i]) * (i - header >= (2 << 20) ? 2u : 1u);
    const auto at = [&](int offset) { return quint8(file[offset]) | quint8(file[offset + 1]) << 8; };
    // The sum and its complement are part of the data summed. Each byte and its counterpart add up
    // to 0xFF, so the four always contribute 0x1FE and storing a new pair does not upset the sum
    // it records.
    QCOMPARE(at(header + 0xFFDE), int(sum & 0xFFFF));
    QCOMPARE(at(header + 0xFFDC), int((sum & 0xFFFF) ^ 0xFFFF));
    // One step of its own.
    QVERIFY(s.desktop().document()->undo().ok());
    QTRY_VERIFY(label->text().startsWith(QLatin1String("Checksum does not match")));
}

void tst_PatchTools::offersTheOldestBackup()
{
    Session s;
    QVERIFY(s.ok());
    QString note;
    QVERIFY(s.tools().offeredOriginal(&note).isEmpty());
    writeFile(s.rom().path() + QStringLiteral(".bak"), "new");
    writeFile(s.rom().path() + QStringLiteral(".bak.2"), "older");
    // The higher number is the older backup. The number decides, not the time of the file: here
    // .bak.2 is written last.
    QCOMPARE(s.tools().offeredOriginal(&note), s.rom().path() + QStringLiteral(".bak.2"));
    QVERIFY2(note.contains(QLatin1String("oldest backup")), qPrintable(note));

    // Once chosen, the original is remembered for this image.
    QVERIFY(s.edit(kItemCost, {0x34, 0x12}));
    QVERIFY(s.tools().makePatch(s.original(), s.rom().folder() + QStringLiteral("/p.ips")));
    // The original used for the last patch now comes before any backup, although both are still
    // there.
    QCOMPARE(s.tools().offeredOriginal(&note), QFileInfo(s.original()).absoluteFilePath());
}

void tst_PatchTools::noteFollowsTheOriginalTyped()
{
    Session s;
    QVERIFY(s.ok());
    writeFile(s.rom().path() + QStringLiteral(".bak"), "kept");
    QStringList notes;
    // The lambda only collects the notes. They are compared after trigger() returns, since a
    // failed check in here would leave the lambda and not the test.
    QTimer::singleShot(0, this, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        auto *original = dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("txtOriginal")) : nullptr;
        auto *note = dialog ? dialog->findChild<QLabel *>(QStringLiteral("lblOriginalNote")) : nullptr;
        if (!original || !note)
            return;
        const QString offered = original->text();
        notes << note->text();
        // Typing another original: the note about the one offered goes at the first key.
        original->setFocus();
        // Moves the cursor to the end without selecting, so Backspace takes off one character and
        // not the whole path.
        original->end(false);
        QTest::keyClick(original, Qt::Key_Backspace);
        notes << note->text();
        // setText emits textChanged but not textEdited, so the note has to follow changes made by
        // code as well as by keys.
        original->setText(s.original());
        notes << note->text();
        // Back to the offered one, the note is back.
        original->setText(offered);
        notes << note->text();
        dialog->close();
    });
    s.desktop().findChild<QAction *>(QStringLiteral("mnuMakePatch"))->trigger();
    // Fewer than four notes means the lambda left early, because there was no dialog or a control
    // was not found.
    QCOMPARE(notes.size(), 4);
    QVERIFY2(notes.at(0).contains(QLatin1String("oldest backup")), qPrintable(notes.at(0)));
    QCOMPARE(notes.at(1), QString());
    QCOMPARE(notes.at(2), QString());
    QCOMPARE(notes.at(3), notes.at(0));
}

void tst_PatchTools::listFollowsTheOriginalAsItIsTyped()
{
    // After a change (which leaves the checksum wrong), Make Patch offers NAME.bak.orig, the
    // image as it first was, over the oldest backup; it says the checksum does not match; and
    // "What the patch holds" follows another original as it is typed, once the typing pauses,
    // while the focus stays in the box.
    Session s;
    QVERIFY(s.ok());
    QVERIFY(s.edit(kItemCost, {0x34, 0x12}));
    const QString first = s.rom().path() + QStringLiteral(".bak.orig");
    // The edit's own write made this file, a copy of the image before its first change.
    QVERIFY(QFile::exists(first));
    writeFile(s.rom().path() + QStringLiteral(".bak.3"), "older, but not the first");
    const QString same = s.rom().folder() + QStringLiteral("/same.smc");
    // Copied after the edit, so this file equals the open image, and naming it as the original
    // must leave no differences.
    QVERIFY(QFile::copy(s.rom().path(), same));
    QString offered, note, checksum, before, whileTyping, after;
    bool checksumShown = false, focusKept = false;
    QTimer::singleShot(0, this, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        auto *original = dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("txtOriginal")) : nullptr;
        auto *changes = dialog ? dialog->findChild<QPlainTextEdit *>(QStringLiteral("txtChanges")) : nullptr;
        auto *sum = dialog ? dialog->findChild<QLabel *>(QStringLiteral("lblChecksumNote")) : nullptr;
        auto *lblNote = dialog ? dialog->findChild<QLabel *>(QStringLiteral("lblOriginalNote")) : nullptr;
        // Closing the dialog lets trigger() return; the checks after it then fail on the empty
        // strings instead of the test waiting for ever.
        if (!original || !changes || !sum || !lblNote) {
            if (dialog)
                dialog->close();
            return;
        }
        offered = original->text();
        note = lblNote->text();
        checksum = sum->text();
        checksumShown = !sum->isHidden();
        before = changes->toPlainText();
        original->setFocus();
        // The typed path has to replace the offered one rather than be added to it.
        original->selectAll();
        QTest::keyClicks(original, QDir::toNativeSeparators(same));
        whileTyping = changes->toPlainText();
        QTest::qWait(100);
        // The list is rebuilt only after a pause in the typing, so its text is polled for up to 3
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(changes->toPlainText() != before, 3000);
        after = changes->toPlainText();
        focusKept = original->hasFocus();
        dialog->close();
    });
    s.desktop().findChild<QAction *>(QStringLiteral("mnuMakePatch"))->trigger();
    QCOMPARE(QDir::fromNativeSeparators(offered), first);
    QVERIFY2(note.contains(QLatin1String("before Oxwing first wrote to it")), qPrintable(note));
    QVERIFY(checksumShown);
    QVERIFY2(checksum.contains(QLatin1String("checksum does not match its data")), qPrintable(checksum));
    QVERIFY2(before.startsWith(QLatin1String("Item ")), qPrintable(before));
    QCOMPARE(whileTyping, before); // not at every key
    QCOMPARE(after, QStringLiteral("No differences: there is nothing to patch."));
    QVERIFY(focusKept);

    // With the checksum right, nothing is said of it.
    QVERIFY(s.tools().fixChecksum());
    // Starts as true so that the test fails if the timer never finds the dialog or its label.
    bool shownAfterFix = true;
    QTimer::singleShot(0, this, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        if (auto *sum = dialog->findChild<QLabel *>(QStringLiteral("lblChecksumNote")))
            shownAfterFix = !sum->isHidden();
        dialog->close();
    });
    s.desktop().findChild<QAction *>(QStringLiteral("mnuMakePatch"))->trigger();
    QVERIFY(!shownAfterFix);
}

QTEST_DESIGN_FONT_MAIN(tst_PatchTools)
#include "tst_patchtools.moc"
