// The rule both paint windows share, played on each of them as a user plays it: strokes drawn
// as lines, the title's mark, Ctrl+S, and unsaved paint kept when its record changes in the
// file under it (an undo of the save before it), with Save then asking Reload / Overwrite /
// Cancel.
#include "records/sprites/mdSprite.h"
#include "sprites/PictureBox.h"
#include "sprites/frmSpriteEd.h"
#include "sprites/frmSpriteGroups.h"
#include "tests/fixtures/TestRom.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>
#include <functional>
#include <memory>
#include <set>

namespace
{

template <class T> T *control(QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("%s has no control %s", qPrintable(window->objectName()), name);
    return found;
}

// One paint window as the test drives it: where a picture pixel is on the screen, how a
// colour is chosen for the left button, and where the pixels lie in the file.
struct PaintWindow {
    std::unique_ptr<QWidget> window;
    UnsavedPaint *paint = nullptr;
    PictureBox *picture = nullptr;
    QString record;     // "Sprite 20"
    long offset = 0;    // of the pixels in the file
    int columns = 0;    // tiles a row
    QSize size;         // the picture's pixels
    QString saveButton; // objectName
    QString undoButton;
    std::function<QPoint(QPoint)> screenOf;
    std::function<void(int)> chooseLeft;

    int shown(QPoint at) const { return paint->pixel(at); }
    QPushButton *button(const QString &name) const
    {
        return control<QPushButton>(window.get(), qPrintable(name));
    }
    int file(const TestRom &rom, QPoint at) const { return rom.planarPixel(offset, columns, at.x(), at.y()); }
    void click(QPoint at) const { QTest::mouseClick(picture, Qt::LeftButton, Qt::NoModifier, screenOf(at)); }
    // Paints at with the first colour other than the one the file holds there.
    int paintOther(const TestRom &rom, QPoint at) const
    {
        const int colour = file(rom, at) == 1 ? 2 : 1;
        chooseLeft(colour);
        click(at);
        return colour;
    }
};

using MakeWindow = std::function<PaintWindow(TestRom &)>;

PaintWindow spriteEditor(TestRom &rom)
{
    PaintWindow w;
    auto *editor = new frmSpriteEd(&rom.document());
    w.window.reset(editor);
    w.paint = editor;
    control<QSpinBox>(editor, "udPicker")->setValue(20);
    w.picture = control<PictureBox>(editor, "pctMain");
    const SpriteEntry &entry = Sprites[20];
    w.record = QStringLiteral("Sprite 20");
    w.offset = entry.address;
    w.columns = entry.width;
    w.size = QSize(entry.width * 8, entry.height * 8);
    w.saveButton = QStringLiteral("cmdSave");
    w.undoButton = QStringLiteral("cmdUndo");
    w.screenOf = [](QPoint at) { return at * 4 + QPoint(1, 2); };
    w.chooseLeft = [editor](int colour) {
        QTest::mouseClick(control<QWidget>(editor, qPrintable(QStringLiteral("pctColors(%1)").arg(colour))),
                          Qt::LeftButton);
    };
    return w;
}

PaintWindow spriteGroups(TestRom &rom)
{
    PaintWindow w;
    auto *groups = new frmSpriteGroups(&rom.document());
    w.window.reset(groups);
    w.paint = groups;
    groups->showGroup(7);
    w.picture = control<PictureBox>(groups, "pctGroup");
    const SpriteGrouping &g = groups->grouping();
    w.record = QStringLiteral("Sprite group 7");
    w.offset = g.distinctFrames().front();
    w.columns = g.columns;
    w.size = QSize(g.columns * 8, g.rows * 8); // the first frame of the sheet
    w.saveButton = QStringLiteral("cmdGroupSave");
    w.undoButton = QStringLiteral("cmdGroupUndo");
    // A slot that shows the first frame unmirrored.
    int slot = 0;
    while (g.frames[std::size_t(slot)].offset != w.offset || g.frames[std::size_t(slot)].mirrored())
        ++slot;
    w.screenOf = [groups, slot](QPoint at) {
        return groups->slotRect(slot).topLeft() + at * groups->scale() + QPoint(1, 1);
    };
    w.chooseLeft = [groups](int colour) {
        QTest::mouseClick(control<QWidget>(groups, "pctGroupColors"), Qt::LeftButton, Qt::NoModifier,
                          QPoint(colour * 18 + 9, 9));
    };
    return w;
}

// A row for each paint window.
void addWindows()
{
    QTest::addColumn<MakeWindow>("make");
    QTest::newRow("sprite editor") << MakeWindow(spriteEditor);
    QTest::newRow("sprite groups") << MakeWindow(spriteGroups);
}

} // namespace

Q_DECLARE_METATYPE(MakeWindow)

class TestUnsavedPaint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { FillSprites(); }

    // Three points far apart: the stroke is the two lines through them, worked out here by
    // stepping along each line's longer axis and rounding the other (the ends are chosen so
    // that no step falls half way); one Undo Changes takes back the whole of it.
    void fastStrokeLeavesNoGaps_data() { addWindows(); }
    void fastStrokeLeavesNoGaps()
    {
        QFETCH(MakeWindow, make);
        TestRom rom;
        PaintWindow w = make(rom);
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        const QPoint corners[] = {{0, 1}, {15, 6}, {3, 15}};
        for (const QPoint &corner : corners)
            QVERIFY(corner.x() < w.size.width() && corner.y() < w.size.height());
        std::set<std::pair<int, int>> line;
        for (int leg = 0; leg < 2; ++leg) {
            const QPoint a = corners[leg], b = corners[leg + 1];
            const int steps = std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
            for (int i = 0; i <= steps; ++i) {
                const double t = double(i) / steps;
                line.insert({int(std::lround(a.x() + t * (b.x() - a.x()))),
                             int(std::lround(a.y() + t * (b.y() - a.y())))});
            }
        }
        const int colour = 9;
        w.chooseLeft(colour);
        QTest::mousePress(w.picture, Qt::LeftButton, Qt::NoModifier, w.screenOf(corners[0]));
        for (const QPoint &corner : corners)
            QTest::mouseMove(w.picture, w.screenOf(corner));
        QTest::mouseRelease(w.picture, Qt::LeftButton, Qt::NoModifier, w.screenOf(corners[2]));
        for (int y = 0; y < w.size.height(); ++y)
            for (int x = 0; x < w.size.width(); ++x) {
                const bool onLine = line.count({x, y}) > 0;
                QVERIFY2(w.shown({x, y}) == (onLine ? colour : w.file(rom, {x, y})),
                         qPrintable(QStringLiteral("pixel (%1, %2)").arg(x).arg(y)));
            }
        QVERIFY(w.window->windowTitle().endsWith(QLatin1String("[*]")) && w.window->isWindowModified());
        QTest::mouseClick(w.button(w.undoButton), Qt::LeftButton);
        QVERIFY(!w.paint->hasUnsavedPaint());
        QVERIFY(!w.window->isWindowModified());
        QVERIFY(!w.button(w.undoButton)->isEnabled());
        for (int y = 0; y < w.size.height(); ++y)
            for (int x = 0; x < w.size.width(); ++x)
                QCOMPARE(w.shown({x, y}), w.file(rom, {x, y}));
    }

    // Ctrl+S saves wherever the focus is, as one step named after the record; the mark goes.
    void ctrlSSaves_data() { addWindows(); }
    void ctrlSSaves()
    {
        QFETCH(MakeWindow, make);
        TestRom rom;
        PaintWindow w = make(rom);
        w.window->show();
        w.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        const QPoint at(3, 4);
        const int colour = w.paintOther(rom, at);
        QVERIFY(w.window->isWindowModified());
        w.button(w.saveButton)->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY2(rom.messages().texts.isEmpty(), qPrintable(rom.messages().texts.join('\n')));
        QCOMPARE(w.file(rom, at), colour);
        QCOMPARE(rom.document().stepCount(), 1);
        QCOMPARE(rom.document().stepText(0), QStringLiteral("Save ") + w.record);
        QVERIFY(!w.window->isWindowModified());
        QVERIFY(!w.paint->hasUnsavedPaint());
    }

    // A window that goes with unsaved paint over a record changed in the file (the program
    // quitting after Discard was not asked, a test tearing down) writes nothing and reads
    // nothing as it goes.
    void aWindowGoesWithItsPaint_data() { addWindows(); }
    void aWindowGoesWithItsPaint()
    {
        QFETCH(MakeWindow, make);
        TestRom rom;
        PaintWindow w = make(rom);
        w.window->show();
        w.paintOther(rom, QPoint(2, 3));
        QVERIFY(w.paint->applyChanges());
        w.paintOther(rom, QPoint(5, 6));
        QVERIFY(rom.document().undo().ok());
        QVERIFY(w.paint->changedInFile());
        const QByteArray file = rom.bytes();
        const int steps = rom.document().stepCount();
        w.window.reset();
        QCOMPARE(rom.bytes(), file);
        QCOMPARE(rom.document().stepCount(), steps);
    }

    // The save undone under paint laid after it: the paint stays, the window says so, and Save
    // asks; Reload reads the file, Overwrite writes what the window shows, Cancel writes
    // nothing and keeps the paint, whose last stroke undone shows the file again. Without
    // paint, the undone save is simply shown.
    void paintStaysWhenItsRecordChanges_data()
    {
        QTest::addColumn<MakeWindow>("make");
        QTest::addColumn<int>("answer"); // 0 Reload, 1 Overwrite, 2 Cancel
        for (const auto &[name, make] : {std::pair{"sprite editor", MakeWindow(spriteEditor)},
                                         {"sprite groups", MakeWindow(spriteGroups)}})
            for (const auto &[answer, said] : {std::pair{0, "Reload"}, {1, "Overwrite"}, {2, "Cancel"}})
                QTest::addRow("%s, %s", name, said) << make << answer;
    }
    void paintStaysWhenItsRecordChanges()
    {
        QFETCH(MakeWindow, make);
        QFETCH(int, answer);
        TestRom rom;
        PaintWindow w = make(rom);
        w.window->show();
        const QPoint first(2, 3), second(5, 6);
        const int before = w.file(rom, first), untouched = w.file(rom, second);
        const int saved = w.paintOther(rom, first);
        QVERIFY(w.paint->applyChanges());
        QCOMPARE(w.file(rom, first), saved);

        // No paint: the undone save, and the redone one, are shown as the file holds them.
        QVERIFY(rom.document().undo().ok());
        QCOMPARE(w.shown(first), before);
        QVERIFY(rom.document().redo().ok());
        QCOMPARE(w.shown(first), saved);

        const int painted = w.paintOther(rom, second);
        QVERIFY(w.paint->hasUnsavedPaint());
        QVERIFY(rom.document().undo().ok()); // Edit > Undo: the save is taken back
        QCOMPARE(w.file(rom, first), before);
        QVERIFY(w.paint->hasUnsavedPaint());
        QVERIFY(w.paint->changedInFile());
        QVERIFY(w.window->isWindowModified());
        QCOMPARE(w.shown(second), painted);
        QCOMPARE(w.shown(first), saved); // the picture as read, under the paint
        QVERIFY(rom.messages().texts.isEmpty());
        QVERIFY2(!rom.messages().statuses.isEmpty() && rom.messages().statuses.last().startsWith(
                                                           w.record + QStringLiteral(" changed in the file")),
                 qPrintable(rom.messages().statuses.join('\n')));
        const QString said = w.window->findChild<QWidget *>(QStringLiteral("frameMain"))
                                 ? control<QGroupBox>(w.window.get(), "frameMain")->title()
                                 : control<QLabel>(w.window.get(), "lblGroupShared")->text();
        QVERIFY2(said.contains(QLatin1String("changed in the file")), qPrintable(said));

        const int steps = rom.document().stepCount();
        const QByteArray file = rom.bytes();
        rom.messages().choice = answer;
        QTest::mouseClick(w.button(w.saveButton), Qt::LeftButton);
        QCOMPARE(rom.messages().texts.size(), 1);
        QVERIFY2(
            rom.messages().texts.first().startsWith(w.record + QStringLiteral(" was changed in the file")),
            qPrintable(rom.messages().texts.first()));
        switch (answer) {
        case 0: // Reload
            QCOMPARE(rom.bytes(), file);
            QVERIFY(!w.paint->hasUnsavedPaint());
            QVERIFY(!w.paint->changedInFile());
            QCOMPARE(w.shown(first), before);
            QCOMPARE(w.shown(second), untouched);
            break;
        case 1: // Overwrite: one step, which takes the place of the undone save in the history
            QCOMPARE(rom.document().stepCount(), steps);
            QVERIFY2(rom.document().undoText().endsWith(w.record), qPrintable(rom.document().undoText()));
            QCOMPARE(w.file(rom, first), saved);
            QCOMPARE(w.file(rom, second), painted);
            QVERIFY(!w.paint->hasUnsavedPaint());
            QVERIFY(!w.window->isWindowModified());
            break;
        default: // Cancel
            QCOMPARE(rom.bytes(), file);
            QVERIFY(w.paint->hasUnsavedPaint());
            QVERIFY(w.paint->changedInFile());
            // Nothing left to keep: the window shows the record as the file holds it.
            QTest::mouseClick(w.button(w.undoButton), Qt::LeftButton);
            QVERIFY(!w.paint->hasUnsavedPaint());
            QVERIFY(!w.paint->changedInFile());
            QCOMPARE(w.shown(first), before);
            break;
        }
    }
};

QTEST_MAIN(TestUnsavedPaint)
#include "tst_unsavedpaint.moc"
