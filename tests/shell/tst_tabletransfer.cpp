// File > Export... and Import... on the desktop, driven through their dialogs.
#include "records/kinds/ReachedList.h"
#include "records/kinds/game/GameKinds.h"
#include "records/patches/ChangeList.h"
#include "shell/TableTransfer.h"
#include "shell/frmDesktop.h"
#include "tests/fixtures/Captions.h"
#include "tests/fixtures/DesignFont.h"
#include "tests/fixtures/TestRom.h"
#include "tools/SampleRom.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>
#include <QUndoStack>
#include <QtTest>

namespace
{

// Offset of item 12's cost in an image that has the 0x200-byte copier header. A record takes 39
// bytes and its cost sits at byte 26, so this is 0x155200 + 468 + 26 = 0x1553EE. A headerless
// image has it 0x200 lower.
constexpr int kItem12Cost = 0x155200 + 39 * 12 + 26;

// Answers the two dialogs of Export... or Import... once each shows: picks `what`, then
// types `path` into the file dialog (or cancels it when path is empty), with the option of
// the nearest colours ticked when it offers it and nearest asks. Records the choices offered
// and the file dialog's folder.
struct Seen {
    QStringList choices;
    QString folder;
    // Set to true when a file dialog shows and not cleared by answer(), so a test that uses one
    // Seen twice must clear it in between.
    bool fileAsked = false;
    bool offersNearest = false;
};

// Call this before triggering the menu action: it only starts a timer and returns, and the timer
// then works the dialogs from the event loop while the action runs. The choice and the path are
// copied, but seen is held by reference and must live as long as the polling does.
void answer(frmDesktop &desktop, const QString &what, const QString &path, Seen &seen, bool nearest = false)
{
    // Owned by the desktop, so a poll that never meets a file dialog, as with a choice that opens
    // none, ends with the window.
    auto *poll = new QTimer(&desktop);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [&desktop, what, path, &seen, poll, nearest] {
        auto *ask = desktop.findChild<QInputDialog *>(QStringLiteral("dlgTransferWhat"));
        if (ask && ask->isVisible()) {
            QVERIFY(ask->isModal());
            seen.choices = ask->comboBoxItems();
            ask->setTextValue(what);
            ask->accept();
            // The file dialog comes after this one closes, so a later tick deals with it.
            return;
        }
        // A transfer asks for either a file or a folder, in dialogs of different names; whichever
        // is visible is answered the same way.
        auto *files = desktop.findChild<QFileDialog *>(QStringLiteral("cdTransfer"));
        if (!files || !files->isVisible())
            files = desktop.findChild<QFileDialog *>(QStringLiteral("cdTransferFolder"));
        if (!files || !files->isVisible())
            return;
        // Stopped before the checks below, so that a failing one is not repeated on each tick. The
        // timer is deleted later because its own signal is being handled here.
        poll->stop();
        poll->deleteLater();
        QVERIFY(files->isModal());
        seen.fileAsked = true;
        // Read before a path is typed, so this is the folder the dialog opened in.
        seen.folder = files->directory().absolutePath();
        auto *option = files->findChild<QCheckBox *>(QStringLiteral("chkNearest"));
        seen.offersNearest = option != nullptr;
        if (option)
            option->setChecked(nearest);
        if (path.isEmpty()) {
            files->reject();
            return;
        }
        // The name Qt gives the line edit of its own file dialog; a native dialog has no such
        // child, and the check below would fail.
        auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(path);
        // QFileDialog::accept() is protected, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(files, "accept");
    });
    poll->start();
}

QAction *action(frmDesktop &desktop, const char *name)
{
    return desktop.findChild<QAction *>(QLatin1String(name));
}

// Replaces what the file held. The file is closed on return, so an import started afterwards reads
// all the bytes. A failed open leaves only this helper, with the failure recorded, and the calling
// test goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

namespace
{
// What File > Export and Import offer: the four tables of the record windows, the game's
// tables of fixed records (the lists that pointers reach are not files), then the sprites.
QStringList transferChoices()
{
    QStringList choices{"Enemies", "Items", "Stores", "PSI names"};
    for (const RecordKind *kind : GameKinds::all())
        choices << QString::fromUtf8(kind->title);
    return choices << QStringList{"The sprites", "Sprite groups", "Battle sprites"};
}
} // namespace

class tst_TableTransfer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void menuEntries();
    void importIsOneUndoStep_data();
    void importIsOneUndoStep();
    void refusedImportWritesNothing_data();
    void refusedImportWritesNothing();
    void aChangedLabelIsNamed();
    void exportWritesTheFileAndRemembersTheFolder();
    void folderRememberedOverAnotherChoice();
    void spritesGoToAFolderAndBack();
    void spriteGroupsGoToAFolderAndBack();
    void battleSpritesGoToAFolderAndBack();

private:
    QTemporaryDir m_settings;
};

void tst_TableTransfer::initTestCase()
{
    QVERIFY(m_settings.isValid());
    // Both formats are sent to the temporary folder before a test creates a desktop, because
    // setPath() does not affect QSettings objects that already exist. Without this the tests would
    // read and overwrite the user's own remembered folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
}

void tst_TableTransfer::menuEntries()
{
    frmDesktop desktop;
    QCOMPARE(withoutAccessKey(action(desktop, "mnuExport")->text()), QString("Export..."));
    QCOMPARE(withoutAccessKey(action(desktop, "mnuImport")->text()), QString("Import..."));
    // In the File menu after Close ROM and before Quit; Help stays the last menu.
    const QList<QAction *> file = desktop.findChild<QMenu *>(QStringLiteral("mnuFile"))->actions();
    const auto at = [&](const char *name) { return file.indexOf(action(desktop, name)); };
    QVERIFY(at("mnuClose") < at("mnuExport"));
    QCOMPARE(at("mnuImport"), at("mnuExport") + 1);
    QVERIFY(at("mnuImport") < at("mnuQuit"));
    QCOMPARE(desktop.menuBar()->actions().last()->menu()->objectName(), QString("mnuHelp"));

    // The sprites add themselves as one more choice, and so may anything else.
    QCOMPARE(desktop.tableTransfer()->choices(), transferChoices());
    int chosen = 0;
    desktop.tableTransfer()->addChoice(
        "More", [&] { ++chosen; }, [&] { chosen += 10; });
    QCOMPARE(desktop.tableTransfer()->choices().last(), QString("More"));
    TestRom rom;
    QVERIFY(desktop.openRom(rom.path()));
    Seen seen;
    answer(desktop, "More", QString(), seen);
    action(desktop, "mnuImport")->trigger();
    QCOMPARE(chosen, 10);
    QVERIFY(!seen.fileAsked);
}

void tst_TableTransfer::importIsOneUndoStep_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("headered");
    QTest::newRow("imported") << true << true;
    QTest::newRow("called off") << false << true;
    QTest::newRow("imported into a headerless image") << true << false;
}

// The import says what it changes, record by record, and asks first, as Apply Patch does:
// the list is the one of the image against the image as the import leaves it.
void tst_TableTransfer::importIsOneUndoStep()
{
    QFETCH(bool, yes);
    QFETCH(bool, headered);
    std::vector<std::uint8_t> image = SampleRom::make(1);
    if (!headered)
        image.erase(image.begin(), image.begin() + 0x200);
    TestRom rom(image);
    frmDesktop desktop;
    QVERIFY(desktop.openRom(rom.path()));
    const QByteArray before = rom.bytes();
    const QString table = rom.folder() + "/prices.csv";
    // Item 12 costs 4660 and item 13 what it costs already.
    const int cost = kItem12Cost - (headered ? 0 : 0x200);
    const int cost13 = cost + 39;
    writeFile(table, QStringLiteral("item,cost\r\n12,4660\r\n13,%1\r\n")
                         .arg(std::uint8_t(before.at(cost13)) | std::uint8_t(before.at(cost13 + 1)) << 8)
                         .toLatin1());
    QByteArray after = before;
    after[cost] = '\x34';
    after[cost + 1] = '\x12';
    QVERIFY(after != before);
    const ChangeList expected =
        ChangeList::compare(ImageBuffer(std::vector<std::uint8_t>(before.begin(), before.end())),
                            ImageBuffer(std::vector<std::uint8_t>(after.begin(), after.end())));
    QCOMPARE(expected.lines.size(), std::size_t(1));

    Seen seen;
    answer(desktop, "Items", table, seen);
    rom.messages().answer = yes;
    action(desktop, "mnuImport")->trigger();
    QVERIFY(seen.fileAsked);
    QCOMPARE(rom.messages().texts.size(), 1);
    // The change list's line, each changed field's value before and after it.
    const int oldCost = std::uint8_t(before.at(cost)) | std::uint8_t(before.at(cost + 1)) << 8;
    QCOMPARE(
        rom.messages().texts.first(),
        QStringLiteral(
            "prices.csv changes %1 of the open image:\n\n%2 %3 \u2192 4660\n\nImport it? Edit > Undo takes "
            "it back.")
            .arg(QString::fromStdString(ChangeList::bytes(expected.bytesChanged)),
                 QString::fromStdString(expected.lines.front()), QString::number(oldCost)));
    const RomDocument *steps = desktop.document();
    if (!yes) {
        QCOMPARE(rom.bytes(), before);
        QCOMPARE(steps->stepCount(), 0);
        return;
    }
    QCOMPARE(rom.bytes(), after);
    QCOMPARE(steps->stepCount(), 1);
    QCOMPARE(steps->undoText(), QString("Import prices.csv"));

    QVERIFY(desktop.document()->undo().ok());
    QCOMPARE(rom.bytes(), before);
}

void tst_TableTransfer::refusedImportWritesNothing_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("a value out of range")
        << QByteArray("[{\"item\": 12, \"cost\": 1},\n {\"item\": 13, \"cost\": 70000}]")
        << "bad.json: line 2, column 23 (item 13, cost): Cost: enter a whole number from 0 to 65535.";
    QTest::newRow("true as a name")
        << QByteArray("[{\"item\": 12, \"name\": true}]")
        << "bad.json: line 1, column 23 (item 12, name): true or false where a string belongs.";
    // A table of another kind is said to be one, in one line.
    QTest::newRow("a stores table")
        << QByteArray("[{\"store\": 3, \"slot_1\": 5}]")
        << "bad.json: line 1, column 2: this is a stores table, not an items table: "
           "import it as stores.";
    // A message box laying out a cell of megabytes would freeze the program: a few dozen
    // characters are quoted.
    QTest::newRow("a huge name")
        << "[{\"item\": 12, \"name\": \"" + QByteArray(3000000, 'N') + "\"}]"
        << "bad.json: line 1, column 23 (item 12, name): Name: enter at most 25 characters of game text (a "
           "stand-in such as \\x04 is one); this name has 3000000.";
}

void tst_TableTransfer::refusedImportWritesNothing()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    TestRom rom;
    frmDesktop desktop;
    QVERIFY(desktop.openRom(rom.path()));
    const QByteArray before = rom.bytes();
    const QString table = rom.folder() + "/bad.json";
    writeFile(table, file);

    Seen seen;
    answer(desktop, "Items", table, seen);
    action(desktop, "mnuImport")->trigger();
    QCOMPARE(rom.messages().texts.size(), 1);
    QCOMPARE(rom.messages().texts.first(), message + "\n\nNothing was written.");
    QCOMPARE(rom.bytes(), before);
    QCOMPARE(desktop.document()->stepCount(), 0);
}

// A label is for reading: a file whose only change is a label's says so, and writes nothing.
void tst_TableTransfer::aChangedLabelIsNamed()
{
    TestRom rom;
    frmDesktop desktop;
    QVERIFY(desktop.openRom(rom.path()));
    const QByteArray before = rom.bytes();
    const QString table = rom.folder() + "/labels.json";
    writeFile(table, "[{\"item\": 12, \"effect_label\": \"Something else\"}]");
    Seen seen;
    answer(desktop, "Items", table, seen);
    action(desktop, "mnuImport")->trigger();
    QCOMPARE(rom.messages().texts.size(), 1);
    QCOMPARE(
        rom.messages().texts.first(),
        QStringLiteral("labels.json changes no field: effect_label: label columns are for reading and are "
                       "not imported; nothing was written."));
    QCOMPARE(rom.bytes(), before);
    QCOMPARE(desktop.document()->stepCount(), 0);
}

void tst_TableTransfer::exportWritesTheFileAndRemembersTheFolder()
{
    TestRom rom;
    frmDesktop desktop;
    QVERIFY(desktop.openRom(rom.path()));
    QTemporaryDir out;
    const QString table = out.filePath("enemies.json");

    Seen seen;
    answer(desktop, "Enemies", table, seen);
    action(desktop, "mnuExport")->trigger();
    QVERIFY(seen.fileAsked);
    QCOMPARE(seen.choices, transferChoices());
    QFile file(table);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QJsonParseError error;
    const QJsonArray enemies = QJsonDocument::fromJson(file.readAll(), &error).array();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(enemies.size(), 230);
    QCOMPARE(enemies.last().toObject().value("enemy").toInt(), 229);
    QVERIFY(rom.messages().texts.isEmpty());

    // The next dialog starts where this file went.
    answer(desktop, "Items", QString(), seen);
    seen.fileAsked = false;
    action(desktop, "mnuImport")->trigger();
    QVERIFY(seen.fileAsked);
    QCOMPARE(seen.folder, QFileInfo(out.path()).absoluteFilePath());
}

// An export remembers its folder even when it remembered that very folder before and anyone
// else (the program running a second time) has remembered another one since.
void tst_TableTransfer::folderRememberedOverAnotherChoice()
{
    TestRom rom;
    frmDesktop desktop;
    QVERIFY(desktop.openRom(rom.path()));
    QTemporaryDir out, elsewhere;
    const QString folder = QFileInfo(out.path()).absoluteFilePath();
    TableTransfer &transfer = *desktop.tableTransfer();
    // Called directly, without the dialogs, since only the remembering matters here.
    QVERIFY(transfer.exportTable(TableIo::Table::Psi, out.filePath("psi.csv")));
    QCOMPARE(TableTransfer::lastFolder(), folder);
    {
        // Stands in for the second program by writing the same key under the same organisation and
        // application names. sync() stores it at once.
        QSettings other(QStringLiteral("Oxwing"), QStringLiteral("Oxwing"));
        other.setValue(QStringLiteral("transfer/folder"), elsewhere.path());
        other.sync();
    }
    // Shows that lastFolder() follows the stored setting, not a copy kept from the last export.
    QCOMPARE(TableTransfer::lastFolder(), elsewhere.path());
    // The same folder as in the first export. Skipping the write because this program's own last
    // folder is unchanged would leave the other one in place.
    QVERIFY(transfer.exportTable(TableIo::Table::Psi, out.filePath("psi.csv")));
    QCOMPARE(TableTransfer::lastFolder(), folder);
}

void tst_TableTransfer::spritesGoToAFolderAndBack()
{
    TestRom rom;
    frmDesktop desktop;
    QVERIFY(desktop.openRom(rom.path()));
    QTemporaryDir parent;
    // The name of a folder not made yet is taken: the export makes it.
    const QString out = parent.filePath(QStringLiteral("new folder"));
    Seen seen;
    answer(desktop, "The sprites", out, seen);
    action(desktop, "mnuExport")->trigger();
    QVERIFY(seen.fileAsked);
    QVERIFY2(rom.messages().texts.isEmpty(), qPrintable(rom.messages().texts.join('\n')));
    QVERIFY(QFileInfo::exists(out + QStringLiteral("/sprite-0000.png")));
    QVERIFY(QFileInfo::exists(out + QStringLiteral("/sprite-1143.png")));

    // The same pictures back: nothing changes, no step.
    const QByteArray before = rom.bytes();
    answer(desktop, "The sprites", out, seen);
    action(desktop, "mnuImport")->trigger();
    QCOMPARE(rom.messages().texts.size(), 1);
    QVERIFY2(rom.messages().texts.first().contains("nothing was written"),
             qPrintable(rom.messages().texts.first()));
    QCOMPARE(rom.bytes(), before);
    QCOMPARE(desktop.document()->stepCount(), 0);
    // Taken from the import's dialog, the last one answered; answer() sets it anew for each file
    // dialog.
    QVERIFY(seen.offersNearest);

    // A colour off the palette's is refused, and taken as the nearest when that is asked.
    const QString five = out + QStringLiteral("/sprite-0005.png");
    // In a palette image setPixel() takes an index, so a colour outside the palette can only be
    // put in after converting to direct colour.
    QImage picture = QImage(five).convertToFormat(QImage::Format_ARGB32);
    const QRgb colour = picture.pixel(3, 3) | 0xFF000000u;
    // Flipping the lowest bit moves red by one, for example from 248 to 249, and leaves green and
    // blue alone.
    picture.setPixel(3, 3, qRgb(qRed(colour) ^ 1, qGreen(colour), qBlue(colour)));
    QVERIFY(picture.save(five, "PNG"));
    rom.messages().texts.clear();
    // The nearest-colour option is left unticked here, so the altered pixel has to be refused.
    answer(desktop, "The sprites", out, seen);
    action(desktop, "mnuImport")->trigger();
    QCOMPARE(rom.messages().texts.size(), 1);
    QVERIFY2(rom.messages().texts.first().contains("pixel (3, 3)") &&
                 rom.messages().texts.first().contains("import again with \"Map each colour"),
             qPrintable(rom.messages().texts.first()));
    QCOMPARE(rom.bytes(), before);
    rom.messages().texts.clear();
    answer(desktop, "The sprites", out, seen, true);
    action(desktop, "mnuImport")->trigger();
    QVERIFY2(rom.messages().texts.isEmpty(), qPrintable(rom.messages().texts.join('\n')));
    // A successful import reports in the status bar instead of a message box, and counts the one
    // pixel it had to map.
    QVERIFY2(
        desktop.statusBar()->currentMessage().endsWith("(1 pixel given the nearest colour of their palette)"),
        qPrintable(desktop.statusBar()->currentMessage()));
}

// Every grouping's sheet into a folder and back; a changed sheet comes back as one step that
// changes that frame's bytes alone.
void tst_TableTransfer::spriteGroupsGoToAFolderAndBack()
{
    TestRom rom;
    frmDesktop desktop;
    QVERIFY(desktop.openRom(rom.path()));
    QTemporaryDir out;
    Seen seen;
    answer(desktop, "Sprite groups", out.path(), seen);
    action(desktop, "mnuExport")->trigger();
    QVERIFY(seen.fileAsked);
    QVERIFY2(rom.messages().texts.isEmpty(), qPrintable(rom.messages().texts.join('\n')));
    QVERIFY(QFileInfo::exists(out.filePath("group-000.png")));
    QVERIFY(QFileInfo::exists(out.filePath("group-463.png")));
    // The status bar says what each did.
    QCOMPARE(
        desktop.statusBar()->currentMessage(),
        QStringLiteral("464 sprite group sheets exported to %1").arg(QDir::toNativeSeparators(out.path())));

    const QByteArray before = rom.bytes();
    answer(desktop, "Sprite groups", out.path(), seen);
    action(desktop, "mnuImport")->trigger();
    QCOMPARE(rom.messages().texts.size(), 1);
    QVERIFY(rom.messages().texts.first().contains("nothing was written"));
    QCOMPARE(rom.bytes(), before);
    QCOMPARE(desktop.statusBar()->currentMessage(),
             QStringLiteral("464 sprite group sheets read from %1: the image holds them already; nothing was "
                            "written")
                 .arg(QDir::toNativeSeparators(out.path())));

    // Grouping 0's first frame, top left pixel, to colour 9 (or 10 where it is 9).
    QImage sheet(out.filePath("group-000.png"));
    const uint colour = sheet.pixelIndex(0, 0) == 9 ? 10 : 9;
    sheet.setPixel(0, 0, colour);
    QVERIFY(sheet.save(out.filePath("group-000.png")));
    answer(desktop, "Sprite groups", out.path(), seen);
    action(desktop, "mnuImport")->trigger();
    QCOMPARE(desktop.document()->stepCount(), 1);
    const QByteArray after = rom.bytes();
    int changed = 0;
    for (int i = 0; i < after.size(); ++i)
        changed += after[i] != before[i] ? 1 : 0;
    QVERIFY(changed >= 1 && changed <= 4); // one pixel: a bit in up to four planes
    // Only the changed tile is written.
    QCOMPARE(desktop.statusBar()->currentMessage(),
             QStringLiteral("464 sprite group sheets imported from %1, 32 bytes changed")
                 .arg(QDir::toNativeSeparators(out.path())));
    QVERIFY(desktop.document()->undoText().contains("group"));
}

// Every battle sprite into a folder and back; a changed picture comes back as one step that
// changes bytes of that sprite's stream alone.
void tst_TableTransfer::battleSpritesGoToAFolderAndBack()
{
    TestRom rom;
    frmDesktop desktop;
    QVERIFY(desktop.openRom(rom.path()));
    QTemporaryDir out;
    Seen seen;
    answer(desktop, "Battle sprites", out.path(), seen);
    action(desktop, "mnuExport")->trigger();
    QVERIFY(seen.fileAsked);
    QVERIFY2(rom.messages().texts.isEmpty(), qPrintable(rom.messages().texts.join('\n')));
    QVERIFY(QFileInfo::exists(out.filePath("battle-sprite-001.png")));
    QVERIFY(QFileInfo::exists(out.filePath("battle-sprite-110.png")));

    const QByteArray before = rom.bytes();
    answer(desktop, "Battle sprites", out.path(), seen);
    action(desktop, "mnuImport")->trigger();
    QCOMPARE(rom.messages().texts.size(), 1);
    QVERIFY(rom.messages().texts.first().contains("nothing was written"));
    QCOMPARE(rom.bytes(), before);

    // Battle sprite 2, one pixel inside its body to another colour.
    const QString path = out.filePath("battle-sprite-002.png");
    QImage picture(path);
    const int x = picture.width() / 2, y = picture.height() / 2;
    picture.setPixel(x, y, picture.pixelIndex(x, y) == 9 ? 10 : 9);
    QVERIFY(picture.save(path));
    answer(desktop, "Battle sprites", out.path(), seen);
    action(desktop, "mnuImport")->trigger();
    QCOMPARE(desktop.document()->stepCount(), 1);
    QVERIFY(desktop.document()->undoText().contains("battle sprites"));
    // The stream of sprite 2, from its table entry (a headered image; bank CD or CE).
    const auto byte = [&before](int at) { return quint8(before[at]); };
    const int entry = 0x0E64EE + 5;
    const int stream = int((byte(entry) | byte(entry + 1) << 8 | byte(entry + 2) << 16) & 0x3FFFFF) + 0x200;
    const QByteArray after = rom.bytes();
    QList<int> changed;
    for (int i = 0; i < after.size(); ++i)
        if (after[i] != before[i])
            changed << i;
    QVERIFY(!changed.isEmpty());
    QVERIFY(changed.first() >= stream && changed.last() < stream + 0x800);
}

QTEST_DESIGN_FONT_MAIN(tst_TableTransfer)
#include "tst_tabletransfer.moc"
