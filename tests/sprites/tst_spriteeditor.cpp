// The sprite editor window, driven as a user drives it: keys, clicks and drags on an
// offscreen window, then the image file's bytes.
#include "records/sprites/clsSprite.h"
#include "records/sprites/mdSprite.h"
#include "sprites/PictureBox.h"
#include "sprites/ShapeSquare.h"
#include "sprites/frmSpriteEd.h"
#include "tests/fixtures/Captions.h"
#include "tests/fixtures/DesignFont.h"
#include "tests/fixtures/TestRom.h"
#include "tests/rom/FaultyIo.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace
{

// Colour index of pixel (x, y) of sprite n as the file holds it, read straight from the
// planar layout.
int filePixel(const QByteArray &file, int n, int x, int y)
{
    // Tiles lie row by row, 32 bytes each. In sprite 20, which is 4 tiles wide, pixel (9, 17) is
    // in tile column 1 of tile row 2, so its tile starts 32 * (2 * 4 + 1) = 288 bytes after the
    // sprite's address.
    const SpriteEntry &e = Sprites[std::size_t(n)];
    const int at = e.address + 32 * ((y / 8) * e.width + x / 8);
    int index = 0;
    for (int p = 0; p < 4; ++p) {
        // Each row of a tile has two bytes in the first 16 (planes 0 and 1) and two in the last 16
        // (planes 2 and 3). Plane 3 of row 1 is at 16 + 2 * 1 + 1 = 19.
        const auto b = std::uint8_t(file.at(at + (p >= 2 ? 16 : 0) + 2 * (y % 8) + (p & 1)));
        // The leftmost pixel is the highest bit, so x % 8 = 1 is shifted down by 6. Plane p
        // supplies bit p of the index: planes 0 and 3 set give 1 + 8 = 9.
        index |= ((b >> (7 - x % 8)) & 1) << p;
    }
    return index;
}

// Size of sprite n in the file, at 32 bytes a tile. Sprite 18, 8 x 10 tiles, takes 2560 bytes.
// Tests use it to find the first byte after a sprite and check that nothing from there on has
// changed.
int spriteBytes(int n)
{
    const SpriteEntry &e = Sprites[std::size_t(n)];
    return e.width * e.height * 32;
}

// The table is indexed by colour first and palette second, the reverse of the order of the
// arguments here.
QColor paletteColor(int palette, int index)
{
    return QColor(clsSprite::ColorTable[std::size_t(index)][std::size_t(palette)]);
}

} // namespace

// Each test works on its own image and window, made in init and dropped in cleanup. Input goes to
// the controls, found by object name, and results are read in three places: the window's sprite
// for the pixels being edited, the picture for what is drawn, and the file's bytes for what was
// saved. Messages the window would show are collected by TestRom, which also holds the answer to
// give to a question.
class TestSpriteEditor : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, ahead of the tests and their data functions. That order matters because
    // reopenedImageKeepsPaintOnlyOnTheSameBytes_data already reads Sprites[20] while building its
    // rows.
    void initTestCase() { FillSprites(); }
    void init();
    void cleanup();

    void loadState();
    void layout_data();
    void layout();
    void buttonColumn();
    void arrowKeys_data();
    void arrowKeys();
    void keysKeepThePaint_data();
    void keysKeepThePaint();
    void steppingAwayFromPaintAsks_data();
    void steppingAwayFromPaintAsks();
    void closingWithPaintAsks_data();
    void closingWithPaintAsks();
    void ctrlSSaves_data();
    void ctrlSSaves();
    void clickOnThePictureKeepsTheFocus();
    void swatchesByKeyboard();
    void reopenedImageKeepsPaintOnlyOnTheSameBytes_data();
    void reopenedImageKeepsPaintOnlyOnTheSameBytes();
    void digitsStillReachTheNumberBox();
    void clickPaintsOnePixel_data();
    void clickPaintsOnePixel();
    void dragPaintsEveryPointPassed();
    void fastStrokeLeavesNoGaps();
    void onlyOneButtonAlonePaints_data();
    void onlyOneButtonAlonePaints();
    void rightButtonColour();
    void largestSpriteScrollsToItsLowerRows();
    void largerWindowGivesThePictureRoom();
    void saveWritesTheSprite();
    void failedSaveNamesTheSpriteAndKeepsThePaint();
    void saveWritesOnlyTheChangedBytes();
    void undoTakesBackOneStrokeAtATime();
    void copyThenPasteOntoTheSameSize_data();
    void copyThenPasteOntoTheSameSize();
    void pasteAcrossSizesIsRefused_data();
    void pasteAcrossSizesIsRefused();
    void copyPutsThePictureOnTheClipboard();
    void saveIsOneDocumentStep();
    void closedImageIsNeitherReadNorWritten();
    void pictureButtonsOverlapNothing();
    void exportThenImportAsUnsavedPaint();
    void exportNeverReplacesTheOpenImage();
    void refusedImportLeavesTheSpriteAlone_data();
    void refusedImportLeavesTheSpriteAlone();
    void importRefusesWhatIsNoPictureAtOnce_data();
    void importRefusesWhatIsNoPictureAtOnce();

private:
    // Gives null when no child of type T has that exact object name. The helpers below use the
    // result at once, so a control that is renamed in the window has to be renamed here too.
    template <typename T> T *control(const QString &name) { return m_window->findChild<T *>(name); }
    PictureBox *picture() { return control<PictureBox>(QStringLiteral("pctMain")); }
    QSpinBox *picker() { return control<QSpinBox>(QStringLiteral("udPicker")); }
    QString frameCaption() { return control<QGroupBox>(QStringLiteral("frameMain"))->title(); }
    QPushButton *button(const char *name) { return control<QPushButton>(QString::fromLatin1(name)); }
    // The window's sprite, pixel by pixel, row by row.
    std::vector<int> spritePixels()
    {
        // Includes unsaved paint. Pixel (x, y) lands at y * width + x, the index that the undo,
        // paste and export tests use to look pixels up.
        std::vector<int> pixels;
        const clsSprite &sprite = m_window->sprite();
        for (int y = 0; y < sprite.pixelHeight(); ++y)
            for (int x = 0; x < sprite.pixelWidth(); ++x)
                pixels.push_back(sprite.GetPix(x, y));
        return pixels;
    }
    // Sprite n's pixels as the file holds them, row by row.
    std::vector<int> filePixels(int n)
    {
        // Same order as spritePixels, so the two lists can be compared directly: they are equal
        // when the window holds no unsaved paint. The file is read once and then decoded pixel by
        // pixel.
        const QByteArray file = m_rom->bytes();
        std::vector<int> pixels;
        const SpriteEntry &e = Sprites[std::size_t(n)];
        for (int y = 0; y < e.height * 8; ++y)
            for (int x = 0; x < e.width * 8; ++x)
                pixels.push_back(filePixel(file, n, x, y));
        return pixels;
    }
    // One stroke in swatch's colour: press at the first point, drag through the others,
    // release at the last.
    void stroke(int swatch, Qt::MouseButton button, const std::vector<QPoint> &points)
    {
        // The colour is chosen with the button that will paint, because left and right each keep
        // their own. The points are in screen pixels of the picture, four to a sprite pixel. There
        // must be at least one, and none may be (0, 0), which QTest takes to mean the middle of
        // the widget.
        clickSwatch(swatch, button);
        QTest::mousePress(picture(), button, {}, points.front());
        for (std::size_t i = 1; i < points.size(); ++i)
            QTest::mouseMove(picture(), points[i]);
        QTest::mouseRelease(picture(), button, {}, points.back());
    }
    // The tag of shpLClick and shpRClick is the colour index chosen for that button, as text. It
    // tells two indexes apart even where a palette gives them the same colour.
    QString tag(const QString &name) { return control<QWidget>(name)->property("tag").toString(); }
    int paintSprite20();
    // Every pixel of the picture is the 4 x 4 block of sprite n's pixel as the file holds it
    // (or as `expected` says for the pixels it names). Empty when so, else the first fault.
    QString pictureShows(int n, const std::map<std::pair<int, int>, int> &expected = {});
    void clickSwatch(int i, Qt::MouseButton button)
    {
        // Point (5, 5) is well inside a swatch of 33 x 17. The button decides whose colour is
        // chosen: left and right each have their own, and the middle one chooses nothing.
        QTest::mouseClick(control<PictureBox>(QStringLiteral("pctColors(%1)").arg(i)), button, {},
                          QPoint(5, 5));
    }

    // Clicks button and answers the file dialog it opens with path (typed into the name
    // box), or cancels it for an empty path; nearest ticks the option of the nearest colours,
    // or clears it. The dialog's title and folder as it showed, and whether it offered that
    // option.
    struct Dialog {
        QString title;
        QString folder;
        // Set when a visible dialog was found and it was modal. It stays false if no dialog came
        // up at all.
        bool shown = false;
        bool offersNearest = false;
    };
    // replace answers "replace it?" with yes, for a name that exists.
    Dialog clickAndAnswer(QPushButton *button, const QString &path, bool replace = false,
                          bool nearest = false)
    {
        // Filled by the timer's function below, which holds it by reference while the click is
        // still being handled.
        Dialog seen;
        // A local timer, so the polling ends with this call even when no dialog ever opens.
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            // The dialog may not exist yet, or exist without being shown; either way the next
            // tick, 10 ms later, looks again.
            auto *dialog = m_window->findChild<QFileDialog *>(QStringLiteral("cdMain"));
            if (!dialog || !dialog->isVisible())
                return;
            // Stopped before the answer is given, since accepting or rejecting can run further
            // events and a second tick would answer the dialog twice.
            poll.stop();
            seen.shown = dialog->isModal();
            seen.title = dialog->windowTitle();
            seen.folder = dialog->directory().absolutePath();
            // Searched for in the dialog itself. Exporting offers no such box, so a null here is
            // an ordinary result and not an error.
            auto *option = dialog->findChild<QCheckBox *>(QStringLiteral("chkNearest"));
            seen.offersNearest = option && option->isVisible();
            // Set in both directions, so the outcome does not depend on the state the box opened
            // in.
            if (option)
                option->setChecked(nearest);
            if (path.isEmpty()) {
                dialog->reject();
                return;
            }
            // This is the object name of the name box in Qt's own file dialog. A native dialog of
            // the platform would have no such child to type into.
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
            // With the option set, the dialog does not ask whether to replace an existing file,
            // which stands for a user who says yes. With it clear, the name given should not exist
            // yet when exporting, or the question would wait for an answer.
            dialog->setOption(QFileDialog::DontConfirmOverwrite, replace);
            // QFileDialog declares accept as protected, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        // Started before the click, because the answer must come from the event loop that runs
        // while the dialog is open. By the time mouseClick returns, the dialog has been answered
        // and seen is complete.
        poll.start();
        QTest::mouseClick(button, Qt::LeftButton);
        return seen;
    }

    // The window holds a pointer to this image's document, so the image is declared first: members
    // are destroyed in reverse order, and the window goes before the document it uses.
    std::unique_ptr<TestRom> m_rom;
    std::unique_ptr<frmSpriteEd> m_window;
};

void TestSpriteEditor::init()
{
    // init runs before each row of each test, so no row sees the bytes, messages or paint that
    // another left. The image comes first because the window is built on its document.
    m_rom = std::make_unique<TestRom>();
    m_window = std::make_unique<frmSpriteEd>(&m_rom->document());
    m_window->show();
    // Geometry, visibility and clicks through the window mean something just when it is really
    // shown, so a test does not begin until it is.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestSpriteEditor::cleanup()
{
    // The window first: it still points to the document that m_rom owns.
    m_window.reset();
    m_rom.reset();
}

// Returns text and does no checking of its own, so that the caller's QVERIFY2 reports the caller's
// line and leaves the caller's function. Pixels in expected override the file, in the colours of
// sprite n's own palette. An entry outside the sprite is never looked up and so goes unnoticed.
QString TestSpriteEditor::pictureShows(int n, const std::map<std::pair<int, int>, int> &expected)
{
    const SpriteEntry &e = Sprites[std::size_t(n)];
    const QImage &image = picture()->image();
    // A tile is 8 pixels of 4 screen pixels, so 32 each way: sprite 0, 4 x 6 tiles, makes 128 x
    // 192. The size is tested before the pixels so that the reads below stay inside the image.
    const QSize size(e.width * 32, e.height * 32);
    if (image.size() != size || picture()->size() != size)
        return QStringLiteral("picture is %1 x %2").arg(image.width()).arg(image.height());
    const QByteArray file = m_rom->bytes();
    for (int y = 0; y < e.height * 8; ++y) {
        for (int x = 0; x < e.width * 8; ++x) {
            // Painted pixels are taken from expected; the others must still be as the file has
            // them, which is how paint in the wrong place is found.
            const auto it = expected.find({x, y});
            const int index = it != expected.end() ? it->second : filePixel(file, n, x, y);
            const QRgb color = clsSprite::ColorTable[std::size_t(index)][std::size_t(e.palette)];
            // The full block of 16 screen pixels is compared, so a block drawn too small or
            // shifted by one is found as well.
            for (int dy = 0; dy < 4; ++dy)
                for (int dx = 0; dx < 4; ++dx)
                    if (image.pixel(4 * x + dx, 4 * y + dy) != color)
                        return QStringLiteral("sprite pixel (%1, %2) is not colour %3")
                            .arg(x)
                            .arg(y)
                            .arg(index);
        }
    }
    return {};
}

void TestSpriteEditor::loadState()
{
    QCOMPARE(m_window->objectName(), QStringLiteral("frmSpriteEd"));
    // The title carries the modified mark as the other editors' do; nothing is painted yet.
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Sprite Editor[*]"));
    QVERIFY(!m_window->isWindowModified());
    QCOMPARE(frameCaption(), QStringLiteral("Sprite Stats: Sprite #0"));
    const QString shown = pictureShows(0);
    QVERIFY2(shown.isEmpty(), qPrintable(shown));
    QCOMPARE(picture()->size(), QSize(128, 192));

    QCOMPARE(picker()->minimum(), 0);
    // Sprites are numbered from 0, so the last of them is 1143, the same limit that the rows of
    // arrowKeys_data run into.
    QCOMPARE(picker()->maximum(), 1143);
    QCOMPARE(picker()->value(), 0);
    QCOMPARE(QApplication::focusWidget(), picker());

    QCOMPARE(tag(QStringLiteral("pctCurrent")), QStringLiteral("pen"));
    QCOMPARE(tag(QStringLiteral("shpLClick")), QStringLiteral("0"));
    QCOMPARE(control<ShapeSquare>(QStringLiteral("shpLClick"))->fillColor(), paletteColor(0, 0));
    QCOMPARE(tag(QStringLiteral("shpRClick")), QStringLiteral("0"));
    for (int i = 0; i < 16; ++i)
        QCOMPARE(control<PictureBox>(QStringLiteral("pctColors(%1)").arg(i))->backColor(),
                 paletteColor(0, i));

    auto *tabs = control<QTabWidget>(QStringLiteral("strpMain"));
    QCOMPARE(tabs->count(), 1);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Sprites"));
    QCOMPARE(control<QGroupBox>(QStringLiteral("frameTools"))->title(), QStringLiteral("Tools: "));
    const std::pair<const char *, const char *> buttons[] = {{"cmdSave", "Save Sprite"},
                                                             {"cmdUndo", "Undo Changes"},
                                                             {"cmdCopy", "Copy Sprite"},
                                                             {"cmdPaste", "Paste Sprite"}};
    for (const auto &[name, text] : buttons)
        QCOMPARE(button(name)->text(), QString::fromLatin1(text));
    // The picture file's buttons are pictures, named for screen readers and tooltips.
    for (const auto &[name, text] :
         {std::pair{"cmdExport", "Export Sprite..."}, std::pair{"cmdImport", "Import Sprite..."}}) {
        QVERIFY(!button(name)->icon().isNull());
        QCOMPARE(button(name)->accessibleName(), QString::fromLatin1(text));
        QVERIFY(button(name)->toolTip().startsWith(QString::fromLatin1(text)));
    }
    // Nothing painted yet to take back, and nothing copied yet to paste.
    QVERIFY(button("cmdSave")->isEnabled());
    // These two depend on what has happened in the window: undo needs paint, and paste needs an
    // earlier copy. Save stays enabled throughout, even with nothing to write.
    QVERIFY(!button("cmdUndo")->isEnabled());
    QVERIFY(button("cmdCopy")->isEnabled());
    QVERIFY(!button("cmdPaste")->isEnabled());
    QVERIFY(m_rom->messages().texts.isEmpty());
}

void TestSpriteEditor::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");

    // Each rectangle is relative to the parent named beside it. A control moved to another parent
    // therefore fails on its parent, even if it still appears in the same place on screen.
    const QString window = QStringLiteral("frmSpriteEd"), frame = QStringLiteral("frameMain");
    QTest::newRow("strpMain") << "strpMain" << window << QRect(0, 0, 553, 425);
    QTest::newRow("frameMain") << "frameMain" << window << QRect(8, 24, 537, 393);
    QTest::newRow("pctBorder") << "pctBorder" << frame << QRect(24, 24, 313, 273);
    QTest::newRow("udPicker") << "udPicker" << frame << QRect(24, 297, 313, 25);
    QTest::newRow("frameTools") << "frameTools" << frame << QRect(384, 232, 89, 105);
    QTest::newRow("cmdPen") << "cmdPen"
                            << "frameTools" << QRect(8, 16, 23, 23);
    QTest::newRow("pctSaturn") << "pctSaturn" << frame << QRect(416, 40, 57, 57);
    for (int i = 0; i < 16; ++i) {
        const QString name = QStringLiteral("pctColors(%1)").arg(i);
        // Two rows of eight, 40 apart. Swatch 9 is in column 1 of the lower row: x = 24 + 40 * 1 =
        // 64, y = 360.
        QTest::newRow(qPrintable(name))
            << name << frame << QRect(24 + 40 * (i % 8), i < 8 ? 336 : 360, 33, 17);
    }
    QTest::newRow("shpLClick") << "shpLClick" << frame << QRect(352, 344, 23, 23);
    QTest::newRow("shpRClick") << "shpRClick" << frame << QRect(360, 352, 23, 23);
    QTest::newRow("pctCurrent") << "pctCurrent" << frame << QRect(392, 352, 23, 23);
}

void TestSpriteEditor::buttonColumn()
{
    // The four buttons stand one on the other, from y 144 or higher, between the Saturn
    // picture and the tools, each tall enough for its caption.
    int top = -1;
    // The order of the names is the order down the column, since each button has to start where
    // the one before it ended.
    for (const char *name : {"cmdSave", "cmdUndo", "cmdCopy", "cmdPaste"}) {
        QPushButton *each = button(name);
        const QRect at = each->geometry();
        QCOMPARE(each->parentWidget()->objectName(), QStringLiteral("frameMain"));
        QCOMPARE(at.left(), 376);
        QCOMPARE(at.width(), 113);
        // The heights are not fixed, as they follow the font: at least 17, and 6 more than a line
        // of text needs.
        QVERIFY2(at.height() >= 17 && at.height() >= each->fontMetrics().height() + 6, name);
        if (top < 0)
            QVERIFY(at.top() <= 144 &&
                    at.top() > control<QWidget>(QStringLiteral("pctSaturn"))->geometry().bottom());
        else
            QCOMPARE(at.top(), top);
        // QRect::bottom() is the last row inside the rectangle, top + height - 1, so the next
        // button starts one below it.
        top = at.bottom() + 1;
    }
    // Here top is the first row below Paste Sprite. The tools begin at y 232, so a column starting
    // at 144 has 88 rows, 22 for each of the four buttons.
    QVERIFY(top <= control<QWidget>(QStringLiteral("frameTools"))->geometry().top());
}

void TestSpriteEditor::layout()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    auto *widget = control<QWidget>(name);
    // Checked because a name that finds nothing gives null, and the next line would use it.
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), geometry);
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    // Nothing is cut off by the window or the frame that holds it.
    QVERIFY(widget->parentWidget()->rect().contains(widget->geometry()));
    QVERIFY(widget->isVisible());
}

void TestSpriteEditor::arrowKeys_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("target"); // the control that has the key
    QTest::addColumn<int>("expected");

    const QString box = QStringLiteral("udPicker");
    // Up and Down step by 25, Left and Right by 1, and the result is held within 0..1143. From
    // 1140 Up would reach 1165 and stops at 1143, while from 1118 it arrives at 1143 exactly.
    QTest::newRow("1140 Up stops at the last") << 1140 << int(Qt::Key_Up) << box << 1143;
    QTest::newRow("1118 Up reaches the last") << 1118 << int(Qt::Key_Up) << box << 1143;
    QTest::newRow("100 Up") << 100 << int(Qt::Key_Up) << box << 125;
    QTest::newRow("10 Down stops at 0") << 10 << int(Qt::Key_Down) << box << 0;
    QTest::newRow("30 Down") << 30 << int(Qt::Key_Down) << box << 5;
    QTest::newRow("26 Down") << 26 << int(Qt::Key_Down) << box << 1;
    QTest::newRow("25 Down") << 25 << int(Qt::Key_Down) << box << 0;
    QTest::newRow("5 Right") << 5 << int(Qt::Key_Right) << box << 6;
    QTest::newRow("1143 Right stays") << 1143 << int(Qt::Key_Right) << box << 1143;
    QTest::newRow("5 Left") << 5 << int(Qt::Key_Left) << box << 4;
    QTest::newRow("0 Left stays") << 0 << int(Qt::Key_Left) << box << 0;
    // The whole window takes the arrows, whichever control has the focus.
    QTest::newRow("window: 30 Down") << 30 << int(Qt::Key_Down) << "frmSpriteEd" << 5;
    QTest::newRow("Save button: 17 Right") << 17 << int(Qt::Key_Right) << "cmdSave" << 18;
    QTest::newRow("tab strip: 40 Left") << 40 << int(Qt::Key_Left) << "strpMain" << 39;
    QTest::newRow("holder: 50 Up") << 50 << int(Qt::Key_Up) << "pctBorder" << 75;
}

void TestSpriteEditor::arrowKeys()
{
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(QString, target);
    QFETCH(int, expected);

    // No paint is pending in a new window, so this loads the sprite without a question.
    picker()->setValue(start);
    QCOMPARE(frameCaption(), QStringLiteral("Sprite Stats: Sprite #%1").arg(start));
    // findChild searches below the window and does not return the window itself, so its own name
    // is handled apart.
    QWidget *receiver = target == m_window->objectName() ? m_window.get() : control<QWidget>(target);
    if (auto *tabs = qobject_cast<QTabWidget *>(receiver))
        receiver = tabs->tabBar();
    // The key is sent straight to the receiver, whichever control has the focus. For a tab widget
    // that is its tab bar, the part that takes the keyboard.
    QTest::keyClick(receiver, Qt::Key(key));

    QCOMPARE(picker()->value(), expected);
    QVERIFY2(m_rom->messages().texts.isEmpty(), qPrintable(m_rom->messages().texts.join('\n')));
    QCOMPARE(frameCaption(), QStringLiteral("Sprite Stats: Sprite #%1").arg(expected));
    QCOMPARE(m_window->sprite().address(), Sprites[std::size_t(expected)].address);
    const QString shown = pictureShows(expected);
    QVERIFY2(shown.isEmpty(), qPrintable(shown));
    // The swatches must follow the palette of the sprite stepped to. Colour 1 stands for all
    // sixteen here.
    QCOMPARE(control<PictureBox>(QStringLiteral("pctColors(1)"))->backColor(),
             paletteColor(Sprites[std::size_t(expected)].palette, 1));
}

// Sprite 20 with pixel (3, 4) painted in a colour it does not have; the colour index.
int TestSpriteEditor::paintSprite20()
{
    picker()->setValue(20);
    // Colour 9, or 10 where the pixel is 9 already. Painting a pixel in the colour it has counts
    // as no change, and the tests that call this need real unsaved paint.
    const int index = filePixel(m_rom->bytes(), 20, 3, 4) == 9 ? 10 : 9;
    clickSwatch(index, Qt::LeftButton);
    // Point (13, 18) is inside the block of pixel (3, 4), which covers (12..15, 16..19).
    QTest::mouseClick(picture(), Qt::LeftButton, {}, QPoint(3 * 4 + 1, 4 * 4 + 2));
    return index;
}

void TestSpriteEditor::keysKeepThePaint_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("target"); // given the focus first, when it takes it
    // Keys and modifiers are kept as int in the table and turned back into Qt's types where the
    // key is sent.
    const int none = Qt::NoModifier, ctrl = Qt::ControlModifier;
    QTest::newRow("Shift alone") << int(Qt::Key_Shift) << int(Qt::ShiftModifier) << "udPicker";
    QTest::newRow("Ctrl alone") << int(Qt::Key_Control) << ctrl << "frmSpriteEd";
    QTest::newRow("Alt alone") << int(Qt::Key_Alt) << int(Qt::AltModifier) << "cmdSave";
    // The rows with Ctrl cover keys that elsewhere undo, copy or paste. In this window they must
    // neither take the paint back nor replace it.
    QTest::newRow("Ctrl+Z on the picture") << int(Qt::Key_Z) << ctrl << "pctMain";
    QTest::newRow("Ctrl+C in the number box") << int(Qt::Key_C) << ctrl << "udPicker";
    QTest::newRow("Ctrl+V on a button") << int(Qt::Key_V) << ctrl << "cmdCopy";
    QTest::newRow("Space on the focused pen") << int(Qt::Key_Space) << none << "cmdPen";
    QTest::newRow("Return on a focused button") << int(Qt::Key_Return) << none << "cmdCopy";
    QTest::newRow("a letter on the window") << int(Qt::Key_A) << none << "frmSpriteEd";
    QTest::newRow("a letter in the number box") << int(Qt::Key_Q) << none << "udPicker";
    QTest::newRow("Shift+letter on the tab strip") << int(Qt::Key_X) << int(Qt::ShiftModifier) << "strpMain";
    QTest::newRow("F5 on the picture") << int(Qt::Key_F5) << none << "pctMain";
    QTest::newRow("Escape on the holder") << int(Qt::Key_Escape) << none << "pctBorder";
    QTest::newRow("Tab from the number box") << int(Qt::Key_Tab) << none << "udPicker";
}

void TestSpriteEditor::keysKeepThePaint()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, target);
    const QByteArray before = m_rom->bytes();
    // Leaves the window on sprite 20 with one unsaved pixel, which the checks below look for again
    // after the key.
    const int painted = paintSprite20();
    QCOMPARE(frameCaption(), QStringLiteral("Sprite Stats: Sprite #20*"));

    QWidget *receiver = target == m_window->objectName() ? m_window.get() : control<QWidget>(target);
    if (auto *tabs = qobject_cast<QTabWidget *>(receiver))
        receiver = tabs->tabBar();
    receiver->setFocus(Qt::OtherFocusReason);
    // Sent to the receiver itself, so the key arrives there even if the control did not accept the
    // focus on the line before.
    QTest::keyClick(receiver, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    // Still sprite 20, paint and all, unsaved, with nothing asked or written.
    QCOMPARE(picker()->value(), 20);
    QCOMPARE(int(m_window->sprite().GetPix(3, 4)), painted);
    const QString shown = pictureShows(20, {{{3, 4}, painted}});
    QVERIFY2(shown.isEmpty(), qPrintable(shown));
    QCOMPARE(frameCaption(), QStringLiteral("Sprite Stats: Sprite #20*"));
    QVERIFY(button("cmdUndo")->isEnabled());
    QVERIFY2(m_rom->messages().texts.isEmpty(), qPrintable(m_rom->messages().texts.join('\n')));
    // Checked last, so that a save set off by the key would show up as well.
    QVERIFY(m_rom->bytes() == before);
}

void TestSpriteEditor::steppingAwayFromPaintAsks_data()
{
    QTest::addColumn<QString>("how");
    // The numbers are positions in the question's row of buttons, whose order the test checks too.
    QTest::addColumn<int>("answer"); // 0 Save, 1 Discard, 2 Cancel
    QTest::addColumn<bool>("saveFails");
    // Named in the question even when the step is not made, so the rows with Cancel and the
    // failing save have a real target here as well.
    QTest::addColumn<int>("next"); // the sprite the step goes to
    QTest::newRow("Right, Save") << "Right" << 0 << false << 21;
    // 20 + 25 = 45. In the row for Down, 20 - 25 is below 0 and stops there.
    QTest::newRow("Up, Discard") << "Up" << 1 << false << 45;
    QTest::newRow("Left, Cancel") << "Left" << 2 << false << 19;
    QTest::newRow("Down on a button, Discard") << "Down on cmdSave" << 1 << false << 0;
    QTest::newRow("the up-down control's arrow, Save") << "control arrow" << 0 << false << 21;
    QTest::newRow("the up-down control's arrow, Cancel") << "control arrow" << 2 << false << 21;
    // A spin box moves ten steps on Page Up, so 20 becomes 30.
    QTest::newRow("Page Up in the number box, Discard") << "PageUp" << 1 << false << 30;
    QTest::newRow("a number typed, Cancel") << "typed 7" << 2 << false << 7;
    QTest::newRow("a number given, Save") << "setValue 300" << 0 << false << 300;
    QTest::newRow("Right, Save that fails") << "Right" << 0 << true << 21;
}

void TestSpriteEditor::steppingAwayFromPaintAsks()
{
    QFETCH(QString, how);
    QFETCH(int, answer);
    QFETCH(bool, saveFails);
    QFETCH(int, next);
    const QByteArray before = m_rom->bytes();
    const int painted = paintSprite20();
    m_rom->messages().choice = answer;
    if (saveFails)
        failNthWrite(m_rom->rom(), 1); // Save writes only the bytes the paint changed

    if (how == QLatin1String("Right") || how == QLatin1String("Up") || how == QLatin1String("Left")) {
        const Qt::Key key = how == QLatin1String("Right") ? Qt::Key_Right
                            : how == QLatin1String("Up")  ? Qt::Key_Up
                                                          : Qt::Key_Left;
        QTest::keyClick(picker(), key);
    } else if (how == QLatin1String("Down on cmdSave")) {
        button("cmdSave")->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(button("cmdSave"), Qt::Key_Down);
    } else if (how == QLatin1String("control arrow")) {
        QStyleOptionSpinBox option;
        option.initFrom(picker());
        option.subControls = QStyle::SC_All;
        option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
        const QRect up =
            picker()->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, picker());
        QTest::mouseClick(picker(), Qt::LeftButton, {}, up.center());
    } else if (how == QLatin1String("PageUp")) {
        QTest::keyClick(picker(), Qt::Key_PageUp);
    } else if (how == QLatin1String("typed 7")) {
        picker()->selectAll();
        QTest::keyClick(picker(), Qt::Key_7);
    } else {
        picker()->setValue(300);
    }

    // One question, naming the sprite the paint is on.
    const QStringList texts = m_rom->messages().texts;
    QVERIFY2(!texts.isEmpty(), "nothing was asked");
    QVERIFY2(texts.first().startsWith(QStringLiteral("Sprite 20 has unsaved paint.")),
             qPrintable(texts.first()));
    QVERIFY2(texts.first().contains(QStringLiteral("sprite %1").arg(next)), qPrintable(texts.first()));
    QCOMPARE(texts.size(), saveFails ? 2 : 1); // a failed save tells why as well
    QCOMPARE(withoutAccessKeys(m_rom->messages().buttons), (QStringList{"Save", "Discard", "Cancel"}));
    QVERIFY(distinctAccessKeys(m_rom->messages().buttons));
    QCOMPARE(m_rom->messages().defaultButton, 0); // Enter saves: the paint is kept

    const bool stays = answer == 2 || saveFails;
    const int shownNumber = stays ? 20 : next;
    QCOMPARE(picker()->value(), shownNumber);
    // The box's text is its caption and the number shown.
    QCOMPARE(picker()->text(), QStringLiteral("Sprite %1").arg(shownNumber));
    QCOMPARE(m_window->sprite().address(), Sprites[std::size_t(shownNumber)].address);
    if (stays) {
        // Still on sprite 20 with its paint, nothing written.
        const QString shown = pictureShows(20, {{{3, 4}, painted}});
        QVERIFY2(shown.isEmpty(), qPrintable(shown));
        QCOMPARE(frameCaption(), QStringLiteral("Sprite Stats: Sprite #20*"));
        QVERIFY(m_rom->bytes() == before);
        return;
    }
    const QString shown = pictureShows(next);
    QVERIFY2(shown.isEmpty(), qPrintable(shown));
    QCOMPARE(frameCaption(), QStringLiteral("Sprite Stats: Sprite #%1").arg(next));
    const QByteArray after = m_rom->bytes();
    if (answer == 1) {
        QVERIFY(after == before);
        QCOMPARE(m_rom->document().stepCount(), 0);
        return;
    }
    // Saved: sprite 20's pixel as painted, every other byte as it was.
    QCOMPARE(filePixel(after, 20, 3, 4), painted);
    const int at = Sprites[20].address;
    QVERIFY(after.left(at) == before.left(at));
    QVERIFY(after.mid(at + spriteBytes(20)) == before.mid(at + spriteBytes(20)));
    QCOMPARE(m_rom->document().stepText(0), QStringLiteral("Save Sprite 20"));
}

void TestSpriteEditor::closingWithPaintAsks_data()
{
    QTest::addColumn<int>("answer"); // 0 Save, 1 Discard, 2 Cancel
    QTest::newRow("Save") << 0;
    QTest::newRow("Discard") << 1;
    QTest::newRow("Cancel") << 2;
}

void TestSpriteEditor::closingWithPaintAsks()
{
    QFETCH(int, answer);
    const QByteArray before = m_rom->bytes();
    const int painted = paintSprite20();
    m_rom->messages().choice = answer;
    // close() returns false when the window refuses to close, which is what Cancel must bring
    // about.
    const bool closed = m_window->close();
    QCOMPARE(m_rom->messages().texts.size(), 1);
    QVERIFY(m_rom->messages().texts.first().startsWith(QStringLiteral("Sprite 20 has unsaved paint.")));
    QCOMPARE(closed, answer != 2);
    QCOMPARE(m_window->isVisible(), answer == 2);
    // The painted colour is expected in the file just after Save. After Discard and after Cancel
    // the pixel is still the old one.
    QCOMPARE(filePixel(m_rom->bytes(), 20, 3, 4), answer == 0 ? painted : filePixel(before, 20, 3, 4));
    if (answer == 2)
        QCOMPARE(int(m_window->sprite().GetPix(3, 4)), painted);
}

void TestSpriteEditor::ctrlSSaves_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("number box") << "udPicker";
    QTest::newRow("pen") << "cmdPen";
    QTest::newRow("a swatch") << "pctColors(4)";
}

void TestSpriteEditor::ctrlSSaves()
{
    QFETCH(QString, focus);
    m_window->activateWindow();
    // Qt delivers shortcuts to the active window, and focusWidget() gives null while no window of
    // the program is active, so the test waits for that first.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    const QByteArray before = m_rom->bytes();
    const int painted = paintSprite20();
    control<QWidget>(focus)->setFocus(Qt::OtherFocusReason);
    // Makes sure the row really tests the control it names: the key below goes to whatever has the
    // focus.
    QCOMPARE(QApplication::focusWidget(), control<QWidget>(focus));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);

    QVERIFY2(m_rom->messages().texts.isEmpty(), qPrintable(m_rom->messages().texts.join('\n')));
    QCOMPARE(filePixel(m_rom->bytes(), 20, 3, 4), painted);
    // Pixel (4, 4) shares its bytes with (3, 4), as bit 3 beside bit 4, so this shows that the
    // save changed one pixel and not its neighbour.
    QCOMPARE(filePixel(m_rom->bytes(), 20, 4, 4), filePixel(before, 20, 4, 4));
    QCOMPARE(frameCaption(), QStringLiteral("Sprite Stats: Sprite #20"));
    QCOMPARE(m_rom->document().stepCount(), 1);
    QCOMPARE(m_rom->document().stepText(0), QStringLiteral("Save Sprite 20"));
}

void TestSpriteEditor::clickOnThePictureKeepsTheFocus()
{
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    picker()->setValue(20);
    const QByteArray before = m_rom->bytes();
    const int index = filePixel(before, 20, 3, 4) == 9 ? 10 : 9;
    clickSwatch(index, Qt::LeftButton);
    // Set after the swatch was clicked and before the picture is. If the click on the picture took
    // the focus, the Space below would not reach the Save button.
    button("cmdSave")->setFocus(Qt::OtherFocusReason);
    // Clicked as the user clicks, through the window, so that a click could move the focus.
    const QPoint at = picture()->mapTo(m_window.get(), QPoint(3 * 4 + 1, 4 * 4 + 2));
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, at);
    QCOMPARE(int(m_window->sprite().GetPix(3, 4)), index);
    // The swatch clicked first did not take the keyboard either.
    QCOMPARE(QApplication::focusWidget(), button("cmdSave"));

    // Space presses the focused button, so the save itself proves where the keyboard went.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY2(m_rom->messages().texts.isEmpty(), qPrintable(m_rom->messages().texts.join('\n')));
    QCOMPARE(filePixel(m_rom->bytes(), 20, 3, 4), index);
    QCOMPARE(frameCaption(), QStringLiteral("Sprite Stats: Sprite #20"));
}

void TestSpriteEditor::swatchesByKeyboard()
{
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    auto swatch = [this](int i) { return control<PictureBox>(QStringLiteral("pctColors(%1)").arg(i)); };
    // Palette 2 differs from the palette 0 of the sprite the window opens with, so a swatch or
    // square coloured from the wrong palette shows.
    picker()->setValue(18); // palette 2
    // Going round the window with Tab, and back with Shift+Tab, the swatches are one stop.
    const auto swatchStops = [&](Qt::Key key) {
        // Starts at the number box and presses the key until the focus is back there, noting each
        // swatch it passes. The limit of 40 presses ends the walk if the focus never returns.
        std::vector<int> stops;
        picker()->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 40; ++i) {
            // A real keyboard sends Backtab with Shift held, so the event carries it too.
            QTest::keyClick(QApplication::focusWidget(), key,
                            key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            if (QApplication::focusWidget() == picker())
                break;
            for (int k = 0; k < 16; ++k)
                if (QApplication::focusWidget() == swatch(k))
                    stops.push_back(k);
        }
        return stops;
    };
    QCOMPARE(swatchStops(Qt::Key_Tab), std::vector<int>{0});
    QCOMPARE(swatchStops(Qt::Key_Backtab), std::vector<int>{0});

    // The arrows move among them, two rows of eight, and stop at the edges; the sprite stays.
    swatch(0)->setFocus(Qt::TabFocusReason);
    // Traced from swatch 0: Left and Up have nowhere to go, Right gives 1, Down adds 8 and gives
    // 9, and a second Down stays on the lower row. Right gives 10, Up takes 8 off for 2, Left
    // gives 1 and Down 9 again.
    const std::pair<Qt::Key, int> moves[] = {{Qt::Key_Left, 0}, {Qt::Key_Up, 0},   {Qt::Key_Right, 1},
                                             {Qt::Key_Down, 9}, {Qt::Key_Down, 9}, {Qt::Key_Right, 10},
                                             {Qt::Key_Up, 2},   {Qt::Key_Left, 1}, {Qt::Key_Down, 9}};
    // Each key goes to the swatch the last one reached, so the rows form one walk and cannot be
    // reordered on their own.
    for (const auto &[key, expected] : moves) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QCOMPARE(QApplication::focusWidget(), swatch(expected));
    }
    // The arrows step sprites in the rest of the window; on a swatch they must move just the
    // focus.
    QCOMPARE(picker()->value(), 18);
    // Tab comes back to the swatch the arrows left.
    QCOMPARE(swatchStops(Qt::Key_Tab), std::vector<int>{9});

    // Space or Enter chooses the swatch for the left button, with Shift for the right one.
    QTest::keyClick(swatch(9), Qt::Key_Space);
    QCOMPARE(tag(QStringLiteral("shpLClick")), QStringLiteral("9"));
    QCOMPARE(control<ShapeSquare>(QStringLiteral("shpLClick"))->fillColor(), paletteColor(2, 9));
    QCOMPARE(tag(QStringLiteral("shpRClick")), QStringLiteral("0"));
    // Moves the focus on to swatch 10 and chooses nothing, so the left colour is still 9 after the
    // right one becomes 10.
    QTest::keyClick(swatch(9), Qt::Key_Right);
    QTest::keyClick(swatch(10), Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(tag(QStringLiteral("shpRClick")), QStringLiteral("10"));
    QCOMPARE(tag(QStringLiteral("shpLClick")), QStringLiteral("9"));
    QTest::keyClick(swatch(10), Qt::Key_Space, Qt::ShiftModifier);
    QCOMPARE(tag(QStringLiteral("shpRClick")), QStringLiteral("10"));
    QTest::keyClick(swatch(10), Qt::Key_Enter);
    QCOMPARE(tag(QStringLiteral("shpLClick")), QStringLiteral("10"));
    // What the keyboard chose is what paints.
    QTest::mouseClick(picture(), Qt::RightButton, {}, QPoint(9, 9));
    // Point (9, 9) is in the block of pixel (2, 2), as 9 / 4 = 2.
    QCOMPARE(int(m_window->sprite().GetPix(2, 2)), 10);

    // A frame shows which swatch has the focus; the colour inside stays the swatch's.
    const QImage focused = swatch(10)->grab().toImage();
    // Takes the focus away from swatch 10, so the two grabs of it differ by the focus frame alone.
    swatch(11)->setFocus(Qt::TabFocusReason);
    const QImage unfocused = swatch(10)->grab().toImage();
    QVERIFY(focused != unfocused);
    // Point (16, 8) is the centre of a swatch of 33 x 17, clear of a frame around its edge.
    QCOMPARE(focused.pixelColor(16, 8), paletteColor(2, 10));
    QCOMPARE(unfocused.pixelColor(16, 8), paletteColor(2, 10));
    QCOMPARE(swatch(10)->size(), QSize(33, 17));
}

void TestSpriteEditor::reopenedImageKeepsPaintOnlyOnTheSameBytes_data()
{
    QTest::addColumn<int>("poked");  // offset changed in the file while closed, or -1
    QTest::addColumn<bool>("paint"); // unsaved paint before Close ROM
    QTest::addColumn<bool>("kept");
    // Byte 40 is in the sprite's second tile, as 40 = 32 + 8. The other offset is the first byte
    // after the sprite, 4 * 4 * 32 = 512 bytes on, where a change must not cost the paint.
    const int inside = Sprites[20].address + 40, outside = Sprites[20].address + spriteBytes(20);
    QTest::newRow("unchanged: the paint stays") << -1 << true << true;
    QTest::newRow("a byte after the sprite changed: the paint stays") << outside << true << true;
    QTest::newRow("the sprite's bytes changed: read again, told") << inside << true << false;
    QTest::newRow("the sprite's bytes changed, no paint: read again") << inside << false << false;
}

void TestSpriteEditor::reopenedImageKeepsPaintOnlyOnTheSameBytes()
{
    QFETCH(int, poked);
    QFETCH(bool, paint);
    QFETCH(bool, kept);
    picker()->setValue(20);
    // Without paint the value is not used: the one row that has none is also one where nothing is
    // kept.
    const int painted = paint ? paintSprite20() : 0;
    // Closed before the byte is changed, so the file changes behind the window's back, as it would
    // through another program. XOR with a value other than 0 makes sure the byte really differs,
    // whatever it held.
    m_rom->rom().close();
    if (poked >= 0)
        m_rom->poke(std::uint32_t(poked), {std::uint8_t(m_rom->byte(std::uint32_t(poked)) ^ 0xA5)});
    std::string error;
    QVERIFY2(m_rom->rom().open(m_rom->path().toStdString(), error), error.c_str());
    // The test tells the window itself that the image is open again. Here the window compares the
    // sprite's bytes in the file with those its paint was laid on.
    m_window->imageReopened();

    QCOMPARE(picker()->value(), 20);
    const QStringList texts = m_rom->messages().texts;
    if (kept) {
        QVERIFY2(texts.isEmpty(), qPrintable(texts.join('\n')));
        QCOMPARE(int(m_window->sprite().GetPix(3, 4)), painted);
        QCOMPARE(frameCaption(), QStringLiteral("Sprite Stats: Sprite #20*"));
        // Saved now, the paint goes into the file it was laid on.
        QVERIFY(m_window->saveSprite());
        QCOMPARE(filePixel(m_rom->bytes(), 20, 3, 4), painted);
        return;
    }
    // The sprite as the file holds it now (the poked byte included), no paint left.
    const QString shown = pictureShows(20);
    QVERIFY2(shown.isEmpty(), qPrintable(shown));
    // Tile (1, 0) starts at byte 32 of the sprite, so its byte 8 is byte 40, the one that was
    // changed.
    QCOMPARE(m_window->sprite().Tile(1, 0).bytes()[8], std::uint8_t(m_rom->byte(std::uint32_t(poked))));
    QCOMPARE(frameCaption(), QStringLiteral("Sprite Stats: Sprite #20"));
    // The strokes belonged to the old bytes. Taking them back on the new ones would put colours
    // into the sprite that the file never had there.
    QVERIFY(!button("cmdUndo")->isEnabled());
    // With no paint to lose, the sprite is read again without a word.
    if (!paint) {
        QVERIFY2(texts.isEmpty(), qPrintable(texts.join('\n')));
        return;
    }
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts.first().startsWith(QStringLiteral("Sprite 20 in the file just opened")),
             qPrintable(texts.first()));
    QVERIFY(texts.first().contains(QStringLiteral("unsaved paint was dropped")));
}

void TestSpriteEditor::digitsStillReachTheNumberBox()
{
    // Selected first, so the digits replace the 0 that the box shows.
    picker()->selectAll();
    QTest::keyClicks(picker(), QStringLiteral("18"));
    QCOMPARE(picker()->value(), 18);
    QCOMPARE(frameCaption(), QStringLiteral("Sprite Stats: Sprite #18"));
    const QString shown = pictureShows(18);
    QVERIFY2(shown.isEmpty(), qPrintable(shown));
}

void TestSpriteEditor::clickPaintsOnePixel_data()
{
    QTest::addColumn<int>("sprite");
    QTest::addColumn<QPoint>("click");
    QTest::addColumn<QPoint>("pixel");
    // Screen points are divided by 4 and rounded down: 5 / 4 = 1 and 9 / 4 = 2. In the next row
    // 127 / 4 = 31 and 191 / 4 = 47, the last pixel of a sprite of 32 x 48.
    QTest::newRow("(5, 9) on sprite 0") << 0 << QPoint(5, 9) << QPoint(1, 2);
    QTest::newRow("(127, 191), the corner of sprite 0") << 0 << QPoint(127, 191) << QPoint(31, 47);
    // Not (0, 0), which QTest would take as the middle of the picture.
    QTest::newRow("(0, 3), the left edge") << 0 << QPoint(0, 3) << QPoint(0, 0);
    QTest::newRow("(191, 31), the corner of sprite 106") << 106 << QPoint(191, 31) << QPoint(47, 7);
}

void TestSpriteEditor::clickPaintsOnePixel()
{
    QFETCH(int, sprite);
    QFETCH(QPoint, click);
    QFETCH(QPoint, pixel);
    picker()->setValue(sprite);
    const int old = filePixel(m_rom->bytes(), sprite, pixel.x(), pixel.y());
    // A colour the pixel does not have, or the click would change nothing and the test could pass
    // without any painting.
    const int index = old == 7 ? 12 : 7;
    clickSwatch(index, Qt::LeftButton);
    QCOMPARE(tag(QStringLiteral("shpLClick")), QString::number(index));

    QTest::mouseClick(picture(), Qt::LeftButton, {}, click);
    // The map names one pixel; the rest of the sprite has to be as in the file, so a click that
    // also touched a neighbour fails.
    const QString shown = pictureShows(sprite, {{{pixel.x(), pixel.y()}, index}});
    QVERIFY2(shown.isEmpty(), qPrintable(shown));
    QCOMPARE(int(m_window->sprite().GetPix(pixel.x(), pixel.y())), index);
}

void TestSpriteEditor::dragPaintsEveryPointPassed()
{
    picker()->setValue(0);
    clickSwatch(15, Qt::LeftButton);
    const QByteArray file = m_rom->bytes();
    std::map<std::pair<int, int>, int> painted;
    QTest::mousePress(picture(), Qt::LeftButton, {}, QPoint(2, 2));
    painted[{0, 0}] = 15;
    // Each move goes one sprite pixel to the right and at most one down, so no gap needs filling
    // and the pixels painted are just those under the points. At x = 6 the y is 2 + 3 = 5, pixel
    // (1, 1); at x = 126 it is 65, pixel (31, 16).
    for (int x = 6; x < 128; x += 4) {
        QTest::mouseMove(picture(), QPoint(x, 2 + x / 2));
        painted[{x / 4, (2 + x / 2) / 4}] = 15;
    }
    // Dragged past the edges of the picture: ignored, the mouse still held.
    QTest::mouseMove(picture(), QPoint(-3, 40));
    // The picture is 128 x 192, so y = 192 and x = 128 are the first positions outside it. The
    // three moves leave it on the left, at the bottom and on the right.
    QTest::mouseMove(picture(), QPoint(60, 192));
    QTest::mouseMove(picture(), QPoint(128, 40));
    QTest::mouseRelease(picture(), Qt::LeftButton, {}, QPoint(128, 40));
    // Moving with no button held paints nothing.
    QMouseEvent hover(QEvent::MouseMove, QPointF(40, 100), picture()->mapToGlobal(QPointF(40, 100)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // The event is built by hand to state that no button is held, and delivered at once. Pixel
    // (10, 25), under it, is not in the map, so paint there would show below.
    QCoreApplication::sendEvent(picture(), &hover);

    const QString shown = pictureShows(0, painted);
    QVERIFY2(shown.isEmpty(), qPrintable(shown));
    QVERIFY(m_rom->bytes() == file); // painting alone writes nothing
}

void TestSpriteEditor::fastStrokeLeavesNoGaps()
{
    // The mouse reports three points far apart; the stroke is the two lines through them.
    // Each line is worked out here by stepping along its longer axis and rounding the other
    // (the ends are chosen so that no step falls half way).
    picker()->setValue(0);
    clickSwatch(9, Qt::LeftButton);
    const QByteArray file = m_rom->bytes();
    // Sprite pixels, not screen points. The first leg goes 21 right and 7 down, so y moves in
    // thirds; the second goes 3 left and 21 down, so x moves in sevenths. Neither ever falls on a
    // half, where the rounding could go either way.
    const QPoint corners[] = {{2, 3}, {23, 10}, {20, 31}};
    std::map<std::pair<int, int>, int> painted;
    for (int leg = 0; leg < 2; ++leg) {
        const QPoint a = corners[leg], b = corners[leg + 1];
        const int steps = std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
        // Both ends are included. The middle corner is worked out in both legs and is one entry in
        // the map.
        for (int i = 0; i <= steps; ++i) {
            const double t = double(i) / steps;
            painted[{int(std::lround(a.x() + t * (b.x() - a.x()))),
                     int(std::lround(a.y() + t * (b.y() - a.y())))}] = 9;
        }
    }
    // Back to screen points, each inside the block of its pixel: (2, 3) becomes (9, 14).
    std::vector<QPoint> points;
    for (const QPoint &corner : corners)
        points.push_back(corner * 4 + QPoint(1, 2));
    stroke(9, Qt::LeftButton, points);

    const QString shown = pictureShows(0, painted);
    QVERIFY2(shown.isEmpty(), qPrintable(shown));
    // One stroke, however many pixels: one Undo Changes takes all of it back.
    QVERIFY(m_window->windowTitle().endsWith(QLatin1String("[*]")) && m_window->isWindowModified());
    // The file was not written, so after the undo it is again what the picture is compared with,
    // and the modified mark has to go too.
    QTest::mouseClick(button("cmdUndo"), Qt::LeftButton);
    QVERIFY2(pictureShows(0).isEmpty(), qPrintable(pictureShows(0)));
    QVERIFY(!button("cmdUndo")->isEnabled());
    QVERIFY(!m_window->isWindowModified());
    QVERIFY(m_rom->bytes() == file);
}

void TestSpriteEditor::onlyOneButtonAlonePaints_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<bool>("firstPaints");
    QTest::newRow("left, then right as well") << int(Qt::LeftButton) << int(Qt::RightButton) << true;
    QTest::newRow("right, then left as well") << int(Qt::RightButton) << int(Qt::LeftButton) << true;
    // The middle button has no colour of its own. The left one joins while it is held, so at no
    // time is a painting button held alone.
    QTest::newRow("middle, then left as well") << int(Qt::MiddleButton) << int(Qt::LeftButton) << false;
}

void TestSpriteEditor::onlyOneButtonAlonePaints()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(bool, firstPaints);
    picker()->setValue(0);
    // Two different colours, so the painted pixel also tells which button was taken to have
    // painted it.
    clickSwatch(14, Qt::LeftButton);
    clickSwatch(13, Qt::RightButton);
    const auto button1 = Qt::MouseButton(first), button2 = Qt::MouseButton(second);

    // Held alone at this moment, so the press paints pixel (2, 2) if the first button is left or
    // right.
    QTest::mousePress(picture(), button1, {}, QPoint(10, 10));
    // A second button joins: the press, and the drag with both held, paint nothing.
    QTest::mousePress(picture(), button2, {}, QPoint(30, 30));
    QTest::mouseMove(picture(), QPoint(50, 50));
    QTest::mouseMove(picture(), QPoint(70, 70));
    // The second button is released first and the mouse does not move before the other follows, so
    // the test makes no claim about a drag that goes on with the first one.
    QTest::mouseRelease(picture(), button2, {}, QPoint(70, 70));
    QTest::mouseRelease(picture(), button1, {}, QPoint(70, 70));

    std::map<std::pair<int, int>, int> painted;
    // Just the first press may leave paint. The later points, in pixels (7, 7), (12, 12) and (17,
    // 17), and the lines between them have to be as in the file.
    if (firstPaints)
        painted[{2, 2}] = button1 == Qt::LeftButton ? 14 : 13;
    const QString shown = pictureShows(0, painted);
    QVERIFY2(shown.isEmpty(), qPrintable(shown));
}

void TestSpriteEditor::rightButtonColour()
{
    picker()->setValue(0);
    // Before any right click the right button paints colour 0.
    QTest::mouseClick(picture(), Qt::RightButton, {}, QPoint(20, 20));
    // 20 / 4 = 5, so the click fell on pixel (5, 5).
    QCOMPARE(int(m_window->sprite().GetPix(5, 5)), 0);

    clickSwatch(3, Qt::RightButton);
    QCOMPARE(tag(QStringLiteral("shpRClick")), QStringLiteral("3"));
    QCOMPARE(control<ShapeSquare>(QStringLiteral("shpRClick"))->fillColor(), paletteColor(0, 3));
    QCOMPARE(tag(QStringLiteral("shpLClick")), QStringLiteral("0")); // the left one is untouched
    clickSwatch(5, Qt::MiddleButton);                                // chooses nothing
    QCOMPARE(tag(QStringLiteral("shpRClick")), QStringLiteral("3"));
    QCOMPARE(tag(QStringLiteral("shpLClick")), QStringLiteral("0"));

    // In another palette the square keeps its colour, and the index is what paints.
    picker()->setValue(18);
    // Guards the premise of the checks below: if the table gave sprite 18 palette 0, the square
    // and the swatch would agree and prove nothing.
    QCOMPARE(Sprites[18].palette, std::int16_t(2));
    QCOMPARE(control<ShapeSquare>(QStringLiteral("shpRClick"))->fillColor(), paletteColor(0, 3));
    QCOMPARE(control<PictureBox>(QStringLiteral("pctColors(3)"))->backColor(), paletteColor(2, 3));
    QTest::mouseClick(picture(), Qt::RightButton, {}, QPoint(8, 8));
    QCOMPARE(int(m_window->sprite().GetPix(2, 2)), 3);
    // Point (9, 9) is another point of the block clicked at (8, 8), so the block is seen to be
    // filled, and in this sprite's palette.
    QCOMPARE(picture()->image().pixelColor(9, 9), paletteColor(2, 3));
}

void TestSpriteEditor::largerWindowGivesThePictureRoom()
{
    picker()->setValue(18);
    QWidget *window = m_window.get();
    auto *holder = control<QScrollArea>(QStringLiteral("pctBorder"));
    QCOMPARE(window->minimumSize(), QSize(553, 425));
    QVERIFY(window->maximumSize().width() > 553 && window->maximumSize().height() > 425);
    QMap<QString, QRect> before;
    // The window's own controls: those on it, on its frame and in the tools' frame.
    const QStringList holders{QStringLiteral("frmSpriteEd"), QStringLiteral("frameMain"),
                              QStringLiteral("frameTools")};
    // findChildren also returns the inner parts of Qt's controls, such as the edit line of the
    // spin box. Taking just children of the three holders leaves those out, as the test has no say
    // in where they go.
    for (QWidget *each : window->findChildren<QWidget *>()) {
        if (holders.contains(each->parentWidget()->objectName()))
            before.insert(each->objectName(), each->geometry());
    }

    window->resize(553 + 100, 425 + 60);
    // The holder takes all of it and shows the whole of sprite 18 (256 x 320) now.
    QCOMPARE(holder->size(), QSize(313 + 100, 273 + 60));
    // Tried repeatedly, because a scroll area settles its bars while events are handled. The
    // holder is 333 high now, enough for the 320 rows of the picture.
    QTRY_VERIFY(!holder->verticalScrollBar()->isVisible());
    const std::pair<const char *, QPoint> moved[] = {
        {"cmdSave", {100, 0}},    {"frameTools", {100, 0}},  {"pctSaturn", {100, 0}},
        {"udPicker", {0, 60}},    {"pctColors(0)", {0, 60}}, {"pctColors(15)", {0, 60}},
        {"shpLClick", {100, 60}}, {"pctCurrent", {100, 60}}, {"cmdPen", {0, 0}},
    };
    // Controls on the right move by the extra width, those at the bottom by the extra height, and
    // those in the lower right corner by both. cmdPen moves with its frame, so its position within
    // that frame stays the same.
    for (const auto &[name, by] : moved)
        QCOMPARE(control<QWidget>(QLatin1String(name))->pos(),
                 before.value(QLatin1String(name)).topLeft() + by);
    QCOMPARE(control<QWidget>(QStringLiteral("udPicker"))->width(), 313 + 100);
    // Nothing is cut off, and nothing overlaps that did not before.
    for (QWidget *each : window->findChildren<QWidget *>()) {
        if (!before.contains(each->objectName()))
            continue;
        QVERIFY2(each->parentWidget()->rect().contains(each->geometry()), qPrintable(each->objectName()));
        // Siblings alone are compared, since geometry is relative to the parent and rectangles
        // under different parents cannot be set against each other.
        for (QWidget *other :
             each->parentWidget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            // Pairs that overlapped from the start are left out. The tab strip lies behind the
            // frame, and the two colour squares, at (352, 344) and (360, 352) with a side of 23,
            // cover each other on purpose.
            if (other != each && before.contains(other->objectName()) &&
                !before.value(each->objectName()).intersects(before.value(other->objectName())))
                QVERIFY2(!each->geometry().intersects(other->geometry()),
                         qPrintable(each->objectName() + " overlaps " + other->objectName()));
        }
    }

    // Back to its least size, every control is where the layout puts it.
    window->resize(553, 425);
    // Going back must undo the growth exactly: a layout that added to the present positions, and
    // did not work from fixed ones, could drift with each resize.
    for (QWidget *each : window->findChildren<QWidget *>()) {
        if (before.contains(each->objectName()))
            QCOMPARE(each->geometry(), before.value(each->objectName()));
    }
}

void TestSpriteEditor::largestSpriteScrollsToItsLowerRows()
{
    picker()->setValue(18);
    QCOMPARE(picture()->size(), QSize(256, 320));
    auto *holder = control<QScrollArea>(QStringLiteral("pctBorder"));
    QCOMPARE(holder->size(), QSize(313, 273));
    QWidget *view = holder->viewport();
    // Tried repeatedly because the bar may not appear until pending layout events have run.
    QTRY_VERIFY(holder->verticalScrollBar()->isVisible());
    QVERIFY(view->height() < 320);
    // A maximum of 0 means there is nothing to scroll to, which says more than the bar being
    // hidden.
    QCOMPARE(holder->horizontalScrollBar()->maximum(), 0); // the width fits

    holder->verticalScrollBar()->setValue(holder->verticalScrollBar()->maximum());
    // Screen point (255, 319) is the last of the picture. Mapped into the viewport after
    // scrolling, it has to fall inside, or the last rows would be out of reach.
    const QPoint lastRow = picture()->mapTo(view, QPoint(255, 319));
    QVERIFY(view->rect().contains(lastRow));
    // A user can now reach, and paint, the bottom right pixel: a click on the window where
    // it shows lands on it.
    clickSwatch(11, Qt::LeftButton);
    // The click goes to the window, not to the picture, so it lands on whatever is really visible
    // at that spot. 255 / 4 = 63 and 319 / 4 = 79.
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, view->mapTo(m_window.get(), lastRow));
    QCOMPARE(int(m_window->sprite().GetPix(63, 79)), 11);

    // A sprite that fits needs no scrolling.
    m_rom->messages().choice = 1; // the paint above is discarded
    // Leaving the painted sprite 18 raises the question, so the answer is set beforehand. Sprite
    // 19 is 64 x 64 pixels, shown as 256 x 256, which fits the holder's height of 273.
    picker()->setValue(19);
    QCOMPARE(picture()->size(), QSize(256, 256));
    QCOMPARE(holder->verticalScrollBar()->maximum(), 0);
}

void TestSpriteEditor::saveWritesTheSprite()
{
    picker()->setValue(18);
    const SpriteEntry &e = Sprites[18];
    const QByteArray before = m_rom->bytes();
    clickSwatch(6, Qt::LeftButton);
    clickSwatch(12, Qt::RightButton);
    // Pixel (0, 0). The moves then start at x = 0, y = 100 and follow row 25 to the right edge, so
    // the stroke also comes down the left edge from the press to that row.
    QTest::mousePress(picture(), Qt::LeftButton, {}, QPoint(1, 1));
    for (int x = 0; x < 256; x += 4)
        QTest::mouseMove(picture(), QPoint(x, 100));
    QTest::mouseRelease(picture(), Qt::LeftButton, {}, QPoint(252, 100));
    // The last pixel, (63, 79). The click after it lands on (25, 0), in the top row. Both edges
    // are painted so that a save that stopped short of the sprite's end would show.
    QTest::mouseClick(picture(), Qt::RightButton, {}, QPoint(255, 319));
    QTest::mouseClick(picture(), Qt::RightButton, {}, QPoint(100, 0));

    QCOMPARE(frameCaption(), QStringLiteral("Sprite Stats: Sprite #18*"));
    QTest::mouseClick(control<QPushButton>(QStringLiteral("cmdSave")), Qt::LeftButton);
    QVERIFY2(m_rom->messages().texts.isEmpty(), qPrintable(m_rom->messages().texts.join('\n')));
    // Saved: nothing unsaved is left to show or take back.
    QCOMPARE(frameCaption(), QStringLiteral("Sprite Stats: Sprite #18"));
    QVERIFY(!button("cmdUndo")->isEnabled());

    const QByteArray after = m_rom->bytes();
    // The file holds exactly the pixels the window shows...
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 64; ++x)
            QCOMPARE(filePixel(after, 18, x, y), int(m_window->sprite().GetPix(x, y)));
    // One check for each painted part: the press, the middle of the drag, and the two right
    // clicks. Pixel (10, 50) was never touched and has to be as before.
    QCOMPARE(filePixel(after, 18, 0, 0), 6);
    QCOMPARE(filePixel(after, 18, 40, 25), 6);
    QCOMPARE(filePixel(after, 18, 63, 79), 12);
    QCOMPARE(filePixel(after, 18, 25, 0), 12);
    QCOMPARE(filePixel(after, 18, 10, 50), filePixel(before, 18, 10, 50));
    // ...and nothing outside the sprite changed.
    QCOMPARE(after.size(), before.size());
    // The prefix, the suffix and the total size together show that the save stayed inside the 2560
    // bytes of sprite 18.
    QVERIFY(after.left(e.address) == before.left(e.address));
    QVERIFY(after.mid(e.address + spriteBytes(18)) == before.mid(e.address + spriteBytes(18)));

    // Read back (a step away and back), the saved sprite is what was painted.
    QTest::keyClick(m_window.get(), Qt::Key_Right);
    // Coming back to 18 reads it from the file again, so what is compared below no longer comes
    // from the pixels that were painted.
    QTest::keyClick(m_window.get(), Qt::Key_Left);
    QVERIFY2(m_rom->messages().texts.isEmpty(), qPrintable(m_rom->messages().texts.join('\n')));
    const QString shown = pictureShows(18);
    QVERIFY2(shown.isEmpty(), qPrintable(shown));
    QCOMPARE(int(m_window->sprite().GetPix(63, 79)), 12);
}

void TestSpriteEditor::saveWritesOnlyTheChangedBytes()
{
    picker()->setValue(18);
    const QByteArray before = m_rom->bytes();
    const int old = filePixel(before, 18, 30, 30);
    clickSwatch(old == 4 ? 5 : 4, Qt::LeftButton);
    // 121 / 4 = 30 both ways, the pixel whose old colour was read above.
    QTest::mouseClick(picture(), Qt::LeftButton, {}, QPoint(121, 121));
    // Put in place after the painting and before the save, so the count covers the save alone.
    const auto io = failNthWrite(m_rom->rom(), 0); // counts what is written, fails nothing
    QTest::mouseClick(control<QPushButton>(QStringLiteral("cmdSave")), Qt::LeftButton);
    QVERIFY2(m_rom->messages().texts.isEmpty(), qPrintable(m_rom->messages().texts.join('\n')));
    const QByteArray after = m_rom->bytes();
    long changed = 0;
    // The comparison yields true or false and adds 1 or 0, so this counts the bytes that differ.
    for (int k = 0; k < before.size(); ++k)
        changed += before.at(k) != after.at(k);
    // Going from colour 4 to 5, for instance, changes plane 0 alone and so one byte. The lower
    // limit makes sure that the save did happen.
    QVERIFY(changed > 0 && changed <= 4); // one pixel: one bit in each of up to four planes
    QCOMPARE(io->bytesWritten(), changed);

    // Saving again with nothing painted writes nothing.
    QTest::mouseClick(control<QPushButton>(QStringLiteral("cmdSave")), Qt::LeftButton);
    // The count is a running total, so the same number as before means that nothing was added.
    QCOMPARE(io->bytesWritten(), changed);
}

void TestSpriteEditor::failedSaveNamesTheSpriteAndKeepsThePaint()
{
    picker()->setValue(18);
    const QByteArray before = m_rom->bytes();
    const int old = filePixel(before, 18, 30, 30);
    clickSwatch(old == 4 ? 5 : 4, Qt::LeftButton);
    QTest::mouseClick(picture(), Qt::LeftButton, {}, QPoint(121, 121));
    // Read from the window and not worked out again, to be compared with the same pixel after the
    // save has failed.
    const int painted = m_window->sprite().GetPix(30, 30);
    QVERIFY(painted != old);

    // Save writes only the bytes the paint changed: the first of them fails.
    failNthWrite(m_rom->rom(), 1);
    QTest::mouseClick(control<QPushButton>(QStringLiteral("cmdSave")), Qt::LeftButton);
    // One failure brings one message. The check also allows first() to be used on the next line.
    QCOMPARE(m_rom->messages().texts.size(), 1);
    QVERIFY2(m_rom->messages().texts.first().contains(QStringLiteral("Sprite 18")),
             qPrintable(m_rom->messages().texts.first()));
    // What was written before the failure is put back; the paint stays in the window,
    // still unsaved and still to be taken back, and no step was made.
    QVERIFY(m_rom->bytes() == before);
    QCOMPARE(int(m_window->sprite().GetPix(30, 30)), painted);
    QCOMPARE(frameCaption(), QStringLiteral("Sprite Stats: Sprite #18*"));
    QVERIFY(button("cmdUndo")->isEnabled());
    // A step in the history would let the user undo a save that never took place.
    QCOMPARE(m_rom->document().stepCount(), 0);
}

void TestSpriteEditor::closedImageIsNeitherReadNorWritten()
{
    picker()->setValue(3);
    // A copy of its own, because the picture's image could be drawn into later and has to be
    // compared as it was.
    const QImage shownBefore = picture()->image().copy();
    m_rom->rom().close();

    QTest::keyClick(picker(), Qt::Key_Right);
    // The message list is never cleared in this test, so the expected count goes up by one with
    // each refusal.
    QCOMPARE(m_rom->messages().texts.size(), 1);
    QVERIFY(m_rom->messages().texts.last().contains(QStringLiteral("No ROM is open")));
    // The number stays with the sprite still shown.
    QCOMPARE(picker()->value(), 3);
    QCOMPARE(frameCaption(), QStringLiteral("Sprite Stats: Sprite #3"));
    QCOMPARE(picture()->image(), shownBefore);

    // The same refusal by another way in: a number given directly and not a key.
    picker()->setValue(9);
    QCOMPARE(m_rom->messages().texts.size(), 2);
    QCOMPARE(picker()->value(), 3);

    // Keys that step nothing pass quietly: Ctrl on its way to Ctrl+O raises no message.
    for (const Qt::Key key : {Qt::Key_Control, Qt::Key_Shift, Qt::Key_A})
        QTest::keyClick(picker(), key);
    QCOMPARE(m_rom->messages().texts.size(), 2);

    // Nothing is painted, yet the closed image is still reported: a save that did nothing without
    // a word would look like one that worked.
    QTest::mouseClick(control<QPushButton>(QStringLiteral("cmdSave")), Qt::LeftButton);
    QCOMPARE(m_rom->messages().texts.size(), 3);
    QVERIFY(m_rom->messages().texts.last().contains(QStringLiteral("No ROM is open")));
}

void TestSpriteEditor::undoTakesBackOneStrokeAtATime()
{
    picker()->setValue(0);
    const QByteArray file = m_rom->bytes();
    // The state that the third undo has to return to.
    const std::vector<int> asRead = spritePixels();
    QPushButton *undo = button("cmdUndo");

    // Painting a pixel with the colour it has changes nothing, and makes nothing to undo.
    clickSwatch(filePixel(file, 0, 0, 0), Qt::LeftButton);
    QTest::mouseClick(picture(), Qt::LeftButton, {}, QPoint(1, 1));
    QVERIFY(!undo->isEnabled());
    QCOMPARE(frameCaption(), QStringLiteral("Sprite Stats: Sprite #0"));

    // Three strokes; the second paints over part of the first, the third over a pixel twice.
    std::vector<std::vector<int>> after;
    // Pixels (0, 0), (1, 0), (2, 0) and (3, 1), one step apart.
    stroke(15, Qt::LeftButton, {QPoint(2, 2), QPoint(6, 2), QPoint(10, 2), QPoint(14, 6)});
    after.push_back(spritePixels());
    QVERIFY(undo->isEnabled());
    QCOMPARE(frameCaption(), QStringLiteral("Sprite Stats: Sprite #0*"));
    // Starts on (1, 0), which the first stroke painted, and goes by (1, 10) to (12, 22). Undoing
    // it has to bring back colour 15 at (1, 0), not the colour of the file.
    stroke(9, Qt::RightButton, {QPoint(6, 2), QPoint(6, 40), QPoint(50, 90)});
    after.push_back(spritePixels());
    // Leaves pixel (25, 25) and comes back to it within the stroke. The undo must restore what was
    // there before the stroke, not the 4 of the first pass.
    stroke(4, Qt::LeftButton, {QPoint(100, 100), QPoint(104, 100), QPoint(100, 100)});
    after.push_back(spritePixels());
    QCOMPARE(int(m_window->sprite().GetPix(25, 25)), 4);
    // If a stroke had changed nothing, two of the states would be equal and the undo of that
    // stroke would prove nothing.
    QVERIFY(after[0] != asRead && after[1] != after[0] && after[2] != after[1]);

    // Each click takes back one stroke, newest first, down to the sprite as read.
    for (int k = 1; k >= -1; --k) {
        QVERIFY(undo->isEnabled());
        QTest::mouseClick(undo, Qt::LeftButton);
        // With k = 1 the third stroke is gone and the state after the second is expected. At k =
        // -1 all three are gone, which has no entry in the list and is compared with asRead.
        QCOMPARE(spritePixels(), k >= 0 ? after[std::size_t(k)] : asRead);
        // The picture follows the pixels.
        std::map<std::pair<int, int>, int> shown;
        const std::vector<int> now = spritePixels();
        // Sprite 0 is 32 x 48 pixels. The map names each of them, so pictureShows compares the
        // picture with the window's pixels and does not fall back on the file.
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 32; ++x)
                shown[{x, y}] = now[std::size_t(y * 32 + x)];
        const QString fault = pictureShows(0, shown);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
    QVERIFY(!undo->isEnabled());
    QCOMPARE(frameCaption(), QStringLiteral("Sprite Stats: Sprite #0"));
    const QString shown = pictureShows(0);
    QVERIFY2(shown.isEmpty(), qPrintable(shown));
    // Paint and its undoing never touch the file, nor the document's history.
    QVERIFY(m_rom->bytes() == file);
    QCOMPARE(m_rom->document().stepCount(), 0);
}

void TestSpriteEditor::copyThenPasteOntoTheSameSize_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("20 onto 21, one palette") << 20 << 21;
    // Colour indexes are pasted, not colours: the pasted sprite shows in its own palette.
    QTest::newRow("24 (palette 3) onto 40 (palette 2)") << 24 << 40;
    QTest::newRow("onto itself changes nothing") << 68 << 68;
}

void TestSpriteEditor::copyThenPasteOntoTheSameSize()
{
    QFETCH(int, from);
    QFETCH(int, to);
    const QByteArray file = m_rom->bytes();
    picker()->setValue(from);
    // Taken from the file, which equals what the window shows because nothing has been painted
    // yet.
    const std::vector<int> copied = filePixels(from);
    QTest::mouseClick(button("cmdCopy"), Qt::LeftButton);
    QVERIFY(button("cmdPaste")->isEnabled());

    picker()->setValue(to);
    QTest::mouseClick(button("cmdPaste"), Qt::LeftButton);
    QVERIFY2(m_rom->messages().texts.isEmpty(), qPrintable(m_rom->messages().texts.join('\n')));
    QCOMPARE(spritePixels(), copied);
    std::map<std::pair<int, int>, int> pasted;
    const SpriteEntry &e = Sprites[std::size_t(to)];
    // All of the target's pixels are named, and pictureShows colours them in the target's palette.
    // With 24 onto 40 the indexes match the source while the colours are those of palette 2.
    for (int y = 0; y < e.height * 8; ++y)
        for (int x = 0; x < e.width * 8; ++x)
            pasted[{x, y}] = copied[std::size_t(y * e.width * 8 + x)];
    const QString shown = pictureShows(to, pasted);
    QVERIFY2(shown.isEmpty(), qPrintable(shown));
    // Unsaved until Save Sprite.
    QVERIFY(m_rom->bytes() == file);
    // A paste that changes no pixel leaves no mark and no stroke, just like painting a pixel in
    // the colour it has. The rest of the test needs a change and is left out for this row.
    if (from == to) {
        QCOMPARE(frameCaption(), QStringLiteral("Sprite Stats: Sprite #%1").arg(to));
        QVERIFY(!button("cmdUndo")->isEnabled());
        return;
    }
    QCOMPARE(frameCaption(), QStringLiteral("Sprite Stats: Sprite #%1*").arg(to));

    // The paste is one stroke: one Undo Changes takes all of it back.
    const std::vector<int> target = filePixels(to);
    // Two sprites with the same pixels would let the undo check below pass without an undo.
    QVERIFY(target != copied);
    QTest::mouseClick(button("cmdUndo"), Qt::LeftButton);
    QCOMPARE(spritePixels(), target);
    QVERIFY(!button("cmdUndo")->isEnabled());

    // Pasted again and saved, the target's tiles are byte for byte the source's.
    QTest::mouseClick(button("cmdPaste"), Qt::LeftButton);
    QTest::mouseClick(button("cmdSave"), Qt::LeftButton);
    QVERIFY2(m_rom->messages().texts.isEmpty(), qPrintable(m_rom->messages().texts.join('\n')));
    const QByteArray saved = m_rom->bytes();
    const int size = spriteBytes(to);
    // The palette is not part of these bytes, so equal pixels in sprites of the same size mean
    // equal bytes.
    QCOMPARE(saved.mid(Sprites[std::size_t(to)].address, size),
             file.mid(Sprites[std::size_t(from)].address, size));
    QVERIFY(saved.left(Sprites[std::size_t(to)].address) == file.left(Sprites[std::size_t(to)].address));
    QVERIFY(saved.mid(Sprites[std::size_t(to)].address + size) ==
            file.mid(Sprites[std::size_t(to)].address + size));
}

void TestSpriteEditor::pasteAcrossSizesIsRefused_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("message");
    QTest::newRow("4 x 6 tiles onto 2 x 3")
        << 0 << 68 << "Sprite 68 is 16 x 24 pixels, the copied sprite 32 x 48 pixels.";
    QTest::newRow("same width, other height")
        << 18 << 19 << "Sprite 19 is 64 x 64 pixels, the copied sprite 64 x 80 pixels.";
    QTest::newRow("same height, other width")
        << 20 << 123 << "Sprite 123 is 16 x 32 pixels, the copied sprite 32 x 32 pixels.";
}

void TestSpriteEditor::pasteAcrossSizesIsRefused()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, message);
    // Copying changes nothing in sprite from, so moving on to the target raises no question.
    picker()->setValue(from);
    QTest::mouseClick(button("cmdCopy"), Qt::LeftButton);
    picker()->setValue(to);
    // Some paint first: the refusal must leave it as it is.
    stroke(7, Qt::LeftButton, {QPoint(1, 1), QPoint(5, 1)});
    const std::vector<int> before = spritePixels();

    QTest::mouseClick(button("cmdPaste"), Qt::LeftButton);
    QCOMPARE(m_rom->messages().texts.size(), 1);
    // Compared from its beginning, leaving the end of the message open.
    QVERIFY2(m_rom->messages().texts.first().startsWith(message),
             qPrintable(m_rom->messages().texts.first()));
    QCOMPARE(spritePixels(), before);
    // One Undo Changes still takes the sprite back to what was read: the paste added nothing.
    QTest::mouseClick(button("cmdUndo"), Qt::LeftButton);
    // The undo took back the stroke and with it the last difference from the file. Had the refused
    // paste added a stroke, this single click would not have been enough.
    QCOMPARE(spritePixels(), filePixels(to));
    QVERIFY(!button("cmdUndo")->isEnabled());
}

void TestSpriteEditor::copyPutsThePictureOnTheClipboard()
{
    picker()->setValue(18);
    // What is shown is copied, unsaved paint included.
    stroke(3, Qt::LeftButton, {QPoint(1, 2)}); // (0, 0) would be read as "the middle"
    QTest::mouseClick(button("cmdCopy"), Qt::LeftButton);
    // The whole list is compared, so exactly one status line may have appeared since the window
    // opened.
    QCOMPARE(
        m_rom->messages().statuses,
        QStringList{"Sprite 18 copied (64 x 80 pixels); Paste Sprite pastes it onto a sprite of that size"});
    const QImage image = QGuiApplication::clipboard()->image();
    QCOMPARE(image.size(), QSize(64, 80)); // one pixel per sprite pixel
    const QByteArray file = m_rom->bytes();
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 64; ++x) {
            // Pixel (0, 0) carries the unsaved 3; the others are as in the file. The colours are
            // those of palette 2, the palette of sprite 18.
            const int index = x == 0 && y == 0 ? 3 : filePixel(file, 18, x, y);
            QCOMPARE(image.pixel(x, y), QRgb(clsSprite::ColorTable[std::size_t(index)][2]));
        }
}

void TestSpriteEditor::saveIsOneDocumentStep()
{
    picker()->setValue(18);
    const QByteArray before = m_rom->bytes();
    const std::vector<int> asRead = spritePixels();
    // Two strokes with different buttons, saved together. In the window they are two things to
    // take back; in the document they have to become one.
    stroke(6, Qt::LeftButton, {QPoint(1, 1), QPoint(200, 1), QPoint(200, 300)});
    stroke(12, Qt::RightButton, {QPoint(255, 319)});
    const std::vector<int> painted = spritePixels();
    QTest::mouseClick(button("cmdSave"), Qt::LeftButton);
    const QByteArray saved = m_rom->bytes();
    QVERIFY(saved != before);

    RomDocument &document = m_rom->document();
    QCOMPARE(document.stepCount(), 1);
    // Made without a parent, so nothing else would delete the action.
    std::unique_ptr<QAction> undoAction(document.createUndoAction(nullptr));
    // The access key mark is removed first, since it may stand anywhere in the text.
    QCOMPARE(undoAction->text().remove(QLatin1Char('&')), QStringLiteral("Undo Save Sprite 18"));

    // Undone from the document, the file is exactly as before and the window shows it.
    QVERIFY(document.undo().ok());
    QVERIFY(m_rom->bytes() == before);
    // Nothing here tells the window about the undo, so it must have learned of it from the
    // document.
    QCOMPARE(spritePixels(), asRead);
    QString shown = pictureShows(18);
    QVERIFY2(shown.isEmpty(), qPrintable(shown));
    QCOMPARE(frameCaption(), QStringLiteral("Sprite Stats: Sprite #18"));
    // The strokes were saved and then undone in the file, so the window has none of its own left
    // to take back.
    QVERIFY(!button("cmdUndo")->isEnabled());

    // And redone, the painted sprite is back in the file and in the window.
    QVERIFY(document.redo().ok());
    QVERIFY(m_rom->bytes() == saved);
    // Compared with the pixels kept before the save, so both strokes have to return in a single
    // step.
    QCOMPARE(spritePixels(), painted);
    shown = pictureShows(18);
    QVERIFY2(shown.isEmpty(), qPrintable(shown));
    QVERIFY(m_rom->messages().texts.isEmpty());
}

void TestSpriteEditor::pictureButtonsOverlapNothing()
{
    auto *frame = control<QGroupBox>(QStringLiteral("frameMain"));
    for (const char *name : {"cmdExport", "cmdImport"}) {
        const QRect place = button(name)->geometry();
        // The two picture buttons are compared with direct children of the frame, whose rectangles
        // share its coordinates. Hidden ones are passed over because they cover nothing on screen.
        for (QWidget *other : frame->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (other != button(name) && other->isVisible())
                QVERIFY2(!other->geometry().intersects(place),
                         qPrintable(
                             QStringLiteral("%1 overlaps %2").arg(QLatin1String(name), other->objectName())));
        }
    }
}

void TestSpriteEditor::exportNeverReplacesTheOpenImage()
{
    // Asked "replace?", the user says yes to the open image's own name; no backup exists yet.
    const QByteArray before = m_rom->bytes();
    // The replace flag keeps the dialog from asking, so the refusal must come from the editor and
    // not from the dialog.
    clickAndAnswer(button("cmdExport"), m_rom->path(), true);
    QVERIFY(m_rom->bytes() == before);
    // The message has to be there as well: an export that gave up without a word would also leave
    // the bytes alone.
    QCOMPARE(m_rom->messages().texts.size(), 1);
    QVERIFY2(m_rom->messages().texts.first().contains(QStringLiteral("it is a ROM image open for editing")),
             qPrintable(m_rom->messages().texts.first()));
}

void TestSpriteEditor::exportThenImportAsUnsavedPaint()
{
    picker()->setValue(20);
    const QByteArray file = m_rom->bytes();
    // Unsaved paint goes out with the sprite, as it is shown.
    const int first = filePixel(file, 20, 0, 0) == 9 ? 10 : 9;
    stroke(first, Qt::LeftButton, {QPoint(1, 1)});
    // Kept as the expected content of the picture; it includes the painted pixel, which the file
    // does not have.
    const std::vector<int> shown = spritePixels();
    const QString path = m_rom->folder() + QStringLiteral("/out/twenty.png");
    // The folder has to exist before the dialog is given a name in it. It is a folder of its own,
    // so the import dialog opening there later shows that the place was remembered.
    QVERIFY(QDir().mkpath(m_rom->folder() + QStringLiteral("/out")));
    Dialog seen = clickAndAnswer(button("cmdExport"), path);
    QVERIFY(seen.shown);
    QCOMPARE(seen.title, QStringLiteral("Export Sprite 20"));
    QVERIFY2(m_rom->messages().texts.isEmpty(), qPrintable(m_rom->messages().texts.join('\n')));
    // The status bar says what was done, and where.
    QCOMPARE(m_rom->messages().statuses.value(0),
             QStringLiteral("Sprite 20 exported to %1").arg(QDir::toNativeSeparators(path)));
    QImage exported(path);
    QCOMPARE(exported.size(), QSize(32, 32));
    // pixelIndex needs an indexed picture, so the export has to carry the colour numbers and not
    // just the colours.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            QCOMPARE(exported.pixelIndex(x, y), shown[std::size_t(y * 32 + x)]);
    QVERIFY(m_rom->bytes() == file);

    // Taken back, the paint is gone; the picture, redrawn in a few pixels, comes back in.
    QTest::mouseClick(button("cmdUndo"), Qt::LeftButton);
    const std::vector<int> asRead = spritePixels();
    // A stroke of paint before the import stays a stroke of its own.
    stroke(filePixel(file, 20, 1, 1) == 9 ? 10 : 9, Qt::LeftButton, {QPoint(5, 5)});
    const std::vector<int> stroked = spritePixels();
    QVERIFY(stroked != asRead);
    // In an indexed image setPixel takes an index. As ARGB32 the picture holds plain colours, like
    // one saved by a paint program, and the import has to find the numbers again from the palette.
    QImage edited = exported.convertToFormat(QImage::Format_ARGB32);
    std::vector<int> expected = shown;
    for (const QPoint p : {QPoint(31, 31), QPoint(8, 17), QPoint(16, 0)}) {
        // A colour other than the present one, so each of the three pixels really changes, and
        // expected is kept in step.
        const int index = expected[std::size_t(p.y() * 32 + p.x())] == 12 ? 13 : 12;
        edited.setPixel(p, clsSprite::ColorTable[std::size_t(index)][std::size_t(Sprites[20].palette)]);
        expected[std::size_t(p.y() * 32 + p.x())] = index;
    }
    QVERIFY(edited.save(path, "PNG"));
    seen = clickAndAnswer(button("cmdImport"), path);
    QCOMPARE(seen.title, QStringLiteral("Import Sprite 20"));
    // The second status line: the first came from the export, and neither the stroke nor the undo
    // adds one.
    QCOMPARE(
        m_rom->messages().statuses.value(1),
        QStringLiteral("%1 imported onto sprite 20; Save Sprite writes it").arg(QFileInfo(path).fileName()));
    // The dialog opens where the last picture went.
    QCOMPARE(seen.folder, QFileInfo(path).absolutePath());
    QVERIFY2(m_rom->messages().texts.isEmpty(), qPrintable(m_rom->messages().texts.join('\n')));
    QCOMPARE(spritePixels(), expected);
    std::map<std::pair<int, int>, int> painted;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            painted[{x, y}] = expected[std::size_t(y * 32 + x)];
    const QString fault = pictureShows(20, painted);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // Unsaved paint: nothing written, one stroke that Undo Changes takes back whole.
    QCOMPARE(frameCaption(), QStringLiteral("Sprite Stats: Sprite #20*"));
    QVERIFY(m_rom->bytes() == file);
    QCOMPARE(m_rom->document().stepCount(), 0);
    // Newest first: this click takes back the whole import and leaves the stroke painted before
    // it, and the next one takes back the stroke.
    QTest::mouseClick(button("cmdUndo"), Qt::LeftButton);
    QCOMPARE(spritePixels(), stroked);
    QTest::mouseClick(button("cmdUndo"), Qt::LeftButton);
    QCOMPARE(spritePixels(), asRead);
    QVERIFY(!button("cmdUndo")->isEnabled());
    QCOMPARE(frameCaption(), QStringLiteral("Sprite Stats: Sprite #20"));

    // Imported again and saved: one document step, the file holding the picture's pixels.
    clickAndAnswer(button("cmdImport"), path);
    QTest::mouseClick(button("cmdSave"), Qt::LeftButton);
    QVERIFY2(m_rom->messages().texts.isEmpty(), qPrintable(m_rom->messages().texts.join('\n')));
    // Read from the file this time, which shows that the imported pixels were written and not just
    // shown.
    QCOMPARE(filePixels(20), expected);
    QCOMPARE(m_rom->document().stepCount(), 1);
    QCOMPARE(m_rom->document().stepText(0), QStringLiteral("Save Sprite 20"));
    const QByteArray saved = m_rom->bytes();
    const int at = Sprites[20].address;
    QVERIFY(saved.left(at) == file.left(at));
    QVERIFY(saved.mid(at + spriteBytes(20)) == file.mid(at + spriteBytes(20)));

    // A cancelled dialog does nothing.
    seen = clickAndAnswer(button("cmdImport"), QString());
    // Checks that a dialog really came up; without one, the unchanged sprite would prove nothing
    // about cancelling.
    QVERIFY(seen.shown);
    QVERIFY(!button("cmdUndo")->isEnabled());
}

void TestSpriteEditor::refusedImportLeavesTheSpriteAlone_data()
{
    QTest::addColumn<QSize>("size");
    // The first value is also the switch for the second half of the test: below 0 there is no odd
    // pixel, and the test stops after the refusal.
    QTest::addColumn<QPoint>("spoiled"); // a pixel given a colour of no palette, or (-1, -1)
    QTest::addColumn<QString>("message");
    QTest::newRow("the size of another sprite")
        << QSize(32, 48) << QPoint(-1, -1)
        << ": the picture is 32 x 48 pixels, but sprite 20 is 32 x 32 pixels (4 x 4 tiles).";
    // This one the option of the nearest colours would take: the message says so, and with
    // it ticked the picture comes in.
    QTest::newRow("a colour of no palette")
        << QSize(32, 32) << QPoint(30, 2)
        << ": pixel (30, 2) is #FF00FF with alpha 255, not one of the 16 colours";
}

void TestSpriteEditor::refusedImportLeavesTheSpriteAlone()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, spoiled);
    QFETCH(QString, message);
    picker()->setValue(20);
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    if (spoiled.x() >= 0)
        picture.setPixel(spoiled, qRgb(255, 0, 255));
    const QString path = m_rom->folder() + QStringLiteral("/bad.png");
    QVERIFY(picture.save(path, "PNG"));
    stroke(7, Qt::LeftButton, {QPoint(1, 1), QPoint(9, 1)});
    const std::vector<int> before = spritePixels();

    const Dialog seen = clickAndAnswer(button("cmdImport"), path);
    QVERIFY(seen.offersNearest);
    QCOMPARE(m_rom->messages().texts.size(), 1);
    const QString text = m_rom->messages().texts.first();
    QVERIFY2(text.startsWith(path + message), qPrintable(text));
    const QString hint =
        QStringLiteral("To take the nearest colours of the palette instead, import again with "
                       "\"Map each colour to the nearest colour of the palette\" ticked.");
    QVERIFY2(
        text.endsWith(spoiled.x() >= 0
                          ? QStringLiteral("Sprite 20 is left as it was. Nothing was written.\n\n") + hint
                          : QStringLiteral("Sprite 20 is left as it was. Nothing was written.")),
        qPrintable(text));
    QCOMPARE(spritePixels(), before);
    // The paint before it is still one stroke to take back.
    QTest::mouseClick(button("cmdUndo"), Qt::LeftButton);
    QCOMPARE(spritePixels(), filePixels(20));
    QVERIFY(!button("cmdUndo")->isEnabled());
    if (spoiled.x() < 0)
        return;

    // Asked for, the foreign colour becomes the palette's nearest to it as people see it
    // (checked by hand: the magenta's nearest in sprite 20's palette is colour 14, a
    // periwinkle blue, by CIE L*a*b*; red, green and blue apart would give colour 10, a
    // crimson), and the transparent rest colour 0.
    const int nearest = 14;
    QCOMPARE(QRgb(clsSprite::ColorTable[std::size_t(nearest)][std::size_t(Sprites[20].palette)]),
             qRgb(112, 112, 240));
    m_rom->messages().texts.clear();
    m_rom->messages().statuses.clear();
    clickAndAnswer(button("cmdImport"), path, false, true);
    QVERIFY2(m_rom->messages().texts.isEmpty(), qPrintable(m_rom->messages().texts.join('\n')));
    QCOMPARE(
        m_rom->messages().statuses.value(0),
        QStringLiteral("bad.png imported onto sprite 20 (1 pixel given the nearest colour of the palette); "
                       "Save Sprite writes it"));
    std::vector<int> expected(32 * 32, 0);
    expected[std::size_t(2 * 32 + 30)] = nearest;
    QCOMPARE(spritePixels(), expected);
    // Exporting offers no such option.
    QVERIFY(!clickAndAnswer(button("cmdExport"), QString()).offersNearest);
}

void TestSpriteEditor::importRefusesWhatIsNoPictureAtOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    // The message follows directly after the path, which the test puts in front of it.
    QTest::newRow("a pipe") << "pipe"
                            << ": cannot be read: it is not a regular file";
    QTest::newRow("a sparse 200 GB file")
        << "sparse"
        << ": cannot be read: it is 214,748,364,800 bytes, more than a sprite picture can be (at most 4 MiB)";
}

void TestSpriteEditor::importRefusesWhatIsNoPictureAtOnce()
{
    // Neither waited for (holding the window and the image) nor read whole (more than memory).
    QFETCH(QString, kind);
    QFETCH(QString, message);
    picker()->setValue(20);
    const QString path = m_rom->folder() + QStringLiteral("/in.png");
    const QByteArray name = path.toLocal8Bit();
    if (kind == QLatin1String("pipe")) {
        // Opening a pipe to read normally waits until something opens it to write. Nothing does
        // here, so an import that simply opened the file would never come back.
        QVERIFY(::mkfifo(name.constData(), 0600) == 0);
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Created empty and then extended by truncate, which writes no data, so the file takes
        // hardly any room on a file system that supports holes.
        file.close();
        // The cast comes before the shift because 200 << 30 does not fit an int. The result is
        // 214,748,364,800, the number in the expected message. A file system that refuses such a
        // length skips the row and does not fail it.
        if (::truncate(name.constData(), off_t(200) << 30) != 0)
            QSKIP("the temporary folder's file system holds no sparse file of 200 GB");
    }
    const std::vector<int> before = spritePixels();
    QElapsedTimer timer;
    timer.start();
    clickAndAnswer(button("cmdImport"), path);
    // The limit is generous for a refusal, which needs just the file's kind and size, and far too
    // short for reading 200 GB.
    QVERIFY(timer.elapsed() < 5000);
    QCOMPARE(m_rom->messages().texts.size(), 1);
    QVERIFY2(m_rom->messages().texts.first().startsWith(path + message),
             qPrintable(m_rom->messages().texts.first()));
    // As with the other refusals, the sprite in the window must not have been touched.
    QCOMPARE(spritePixels(), before);
}

QTEST_DESIGN_FONT_MAIN(TestSpriteEditor)
#include "tst_spriteeditor.moc"
