// The battle sprites window: paint written back over the picture's own stream and nowhere
// else, a stream too long for its room refused with the figure, the palettes, and the shared
// paint rules (strokes as lines, copy and paste, paint kept over a change in the file).
#include "records/battle/BattleSpriteTable.h"
#include "records/battle/Compression.h"
#include "records/kinds/EnemyRecord.h"
#include "records/sprites/SpriteGroupTable.h"
#include "sprites/PictureBox.h"
#include "sprites/ShapeSquare.h"
#include "sprites/frmBattleSprites.h"
#include "tests/fixtures/TestRom.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>
#include <random>

namespace
{

template <class T> T *control(QWidget &window, const char *name)
{
    T *found = window.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

BattleSpriteTable tableOf(TestRom &rom)
{
    return BattleSpriteTable::read(rom.document().reader(), rom.document().endOffset());
}

// The first usable sprite of a size code.
int spriteOfSize(const BattleSpriteTable &table, int code, int after = 0)
{
    for (const BattleSprite &s : table.sprites())
        if (s.ok() && s.sizeCode == code && s.number > after)
            return s.number;
    return 0;
}

// Presses a picture pixel's block with a button (a click: one stroke).
void press(frmBattleSprites &w, QPoint pixel, Qt::MouseButton button = Qt::LeftButton)
{
    auto *picture = control<PictureBox>(w, "pctBattle");
    const QPoint at = pixel * w.scale() + QPoint(w.scale() / 2, w.scale() / 2);
    QTest::mousePress(picture, button, Qt::NoModifier, at);
    QTest::mouseRelease(picture, button, Qt::NoModifier, at);
}

void chooseColour(frmBattleSprites &w, int index, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(control<PictureBox>(w, "pctBattleColors"), button, Qt::NoModifier,
                      QPoint(index * 18 + 9, 9));
}

// The picture the file holds for sprite number, decoded from its stream.
std::vector<std::uint8_t> filePicture(TestRom &rom, int number)
{
    const BattleSpriteTable table = tableOf(rom);
    return table.picture(number, rom.document().reader(), rom.document().endOffset()).pixels;
}

} // namespace

class TestBattleSprites : public QObject
{
    Q_OBJECT

private slots:
    // A pixel painted and saved: one step, only bytes of the sprite's old stream changed,
    // and the stream there decodes to the painted picture.
    void saveWritesOnlyTheStream()
    {
        TestRom rom;
        frmBattleSprites w(&rom.document());
        w.show();
        const BattleSpriteTable table = tableOf(rom);
        const int number = spriteOfSize(table, 6);
        QVERIFY(number);
        control<QComboBox>(w, "cbBattleSprite")->setCurrentIndex(number - 1);
        QCOMPARE(w.shown(), number);
        const BattleSprite entry = table.sprite(number);
        const QPoint at(70, 40);
        const int before = w.pixels()[static_cast<std::size_t>(at.y() * 128 + at.x())];
        const int colour = before == 7 ? 9 : 7;
        chooseColour(w, colour);
        press(w, at);
        QVERIFY(w.hasUnsavedPaint());
        QVERIFY(w.isWindowModified());
        QCOMPARE(filePicture(rom, number)[static_cast<std::size_t>(at.y() * 128 + at.x())], before);

        const QByteArray file = rom.bytes();
        const int steps = rom.document().stepCount();
        QVERIFY(w.saveSprite());
        QCOMPARE(rom.document().stepCount(), steps + 1);
        QCOMPARE(rom.document().undoText(), QStringLiteral("Save Battle sprite %1").arg(number));
        QVERIFY(!w.hasUnsavedPaint());
        const QByteArray after = rom.bytes();
        QCOMPARE(after.size(), file.size());
        int changed = 0;
        for (int k = 0; k < file.size(); ++k) {
            if (file[k] == after[k])
                continue;
            ++changed;
            QVERIFY2(k >= entry.offset && k < entry.offset + entry.streamLength,
                     qPrintable(QStringLiteral("byte 0x%1 changed, outside the stream").arg(k, 0, 16)));
        }
        QVERIFY(changed > 0);
        // The stream decodes to the painted picture: the one pixel differs from before.
        const Compression::Decoded stream =
            Compression::decode(rom.document().reader(), entry.offset, rom.document().endOffset(),
                                static_cast<std::size_t>(entry.bytes()));
        QVERIFY2(stream.ok(), stream.error.c_str());
        QVERIFY(stream.length <= entry.streamLength);
        const std::vector<std::uint8_t> decoded = BattleSpriteTable::pixelsOf(stream.bytes, 128, 128);
        QCOMPARE(decoded, w.pixels());
        std::vector<std::uint8_t> expected = table.pictureAsRead(number).pixels;
        expected[static_cast<std::size_t>(at.y() * 128 + at.x())] = static_cast<std::uint8_t>(colour);
        QCOMPARE(decoded, expected);

        // Undone through the document, the window shows the picture as it was.
        QVERIFY(rom.document().undo().ok());
        QCOMPARE(rom.bytes(), file);
        QCOMPARE(int(w.pixels()[static_cast<std::size_t>(at.y() * 128 + at.x())]), before);
    }

    // A picture whose stream would not fit in the old one's bytes writes nothing, says by how
    // many bytes it is too long, and stays in the window unsaved.
    void tooLongWritesNothing()
    {
        TestRom rom;
        frmBattleSprites w(&rom.document());
        w.show();
        const BattleSpriteTable table = tableOf(rom);
        const int number = spriteOfSize(table, 1);
        QVERIFY(number);
        w.showSprite(number);
        // Noise compresses to hardly less than itself: far longer than a drawn picture's stream.
        std::mt19937 noise(7);
        int colour = -1;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const int next = static_cast<int>(noise() % 16);
                if (next != colour)
                    chooseColour(w, colour = next);
                press(w, QPoint(x, y));
            }
        }
        const std::vector<std::uint8_t> stream =
            Compression::encode(BattleSpriteTable::graphicsOf(w.pixels(), 32, 32));
        const long room = table.sprite(number).streamLength;
        const long over = static_cast<long>(stream.size()) - room;
        QVERIFY2(over > 1, qPrintable(QString::number(over)));
        const QByteArray file = rom.bytes();
        const int steps = rom.document().stepCount();
        rom.messages().texts.clear();
        QVERIFY(!w.saveSprite());
        QCOMPARE(rom.bytes(), file);
        QCOMPARE(rom.document().stepCount(), steps);
        QVERIFY(w.hasUnsavedPaint());
        QCOMPARE(rom.messages().texts.size(), 1);
        const QString said = rom.messages().texts.first();
        QVERIFY2(said.contains(QStringLiteral("%1 bytes too long").arg(over)), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("Nothing was written")), qPrintable(said));
    }

    // A drag paints the line between the places the mouse reported; one undo takes it back.
    void strokesAreLinesAndUndoTakesThemBack()
    {
        TestRom rom;
        frmBattleSprites w(&rom.document());
        w.show();
        const int number = spriteOfSize(tableOf(rom), 4);
        QVERIFY(number);
        w.showSprite(number);
        const std::vector<std::uint8_t> read = w.pixels();
        chooseColour(w, 15);
        auto *picture = control<PictureBox>(w, "pctBattle");
        const auto middle = [&w](QPoint p) { return p * w.scale() + QPoint(w.scale() / 2, w.scale() / 2); };
        QTest::mousePress(picture, Qt::LeftButton, Qt::NoModifier, middle(QPoint(2, 5)));
        QMouseEvent move(QEvent::MouseMove, QPointF(middle(QPoint(40, 5))), QPointF(), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(picture, &move);
        QTest::mouseRelease(picture, Qt::LeftButton, Qt::NoModifier, middle(QPoint(40, 5)));
        for (int x = 2; x <= 40; ++x)
            QCOMPARE(int(w.pixels()[static_cast<std::size_t>(5 * 64 + x)]), 15);
        QVERIFY(w.hasUnsavedPaint());
        control<QPushButton>(w, "cmdBattleUndo")->click();
        QCOMPARE(w.pixels(), read);
        QVERIFY(!w.hasUnsavedPaint());
    }

    // The sprite editor's keys: the arrows step through the sprites (one, or ten up and down),
    // and on the colours' row they move among the swatches, Space choosing one for the left
    // button and Shift+Space for the right.
    void keysStepSpritesAndChooseColours()
    {
        TestRom rom;
        frmBattleSprites w(&rom.document());
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto *list = control<QComboBox>(w, "cbBattleSprite");
        list->setFocus();
        QCOMPARE(w.shown(), 1);
        QTest::keyClick(list, Qt::Key_Right);
        QCOMPARE(w.shown(), 2);
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(w.shown(), 12);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Left);
        QCOMPARE(w.shown(), 1);
        QTest::keyClick(list, Qt::Key_Left); // nowhere before the first
        QCOMPARE(w.shown(), 1);

        auto *swatches = control<PictureBox>(w, "pctBattleColors");
        swatches->setFocus();
        QTest::keyClick(swatches, Qt::Key_Right);
        QTest::keyClick(swatches, Qt::Key_Right);
        QTest::keyClick(swatches, Qt::Key_Space);
        QCOMPARE(control<ShapeSquare>(w, "shpBattleLClick")->tag(), QStringLiteral("3"));
        QTest::keyClick(swatches, Qt::Key_Down);
        QTest::keyClick(swatches, Qt::Key_Space, Qt::ShiftModifier);
        QCOMPARE(control<ShapeSquare>(w, "shpBattleRClick")->tag(), QStringLiteral("11"));
        QCOMPARE(w.shown(), 1); // the arrows there chose no other sprite
        press(w, QPoint(0, 0));
        QCOMPARE(int(w.pixels()[0]), 3);
        press(w, QPoint(0, 0), Qt::RightButton);
        QCOMPARE(int(w.pixels()[0]), 11);
    }

    // Opened with no image, the window shows nothing and refuses to save; the image opened
    // again, it shows the first sprite.
    void showsTheFirstSpriteWhenAnImageComes()
    {
        TestRom rom;
        rom.rom().close();
        frmBattleSprites w(&rom.document());
        w.show();
        QCOMPARE(w.shown(), -1);
        QVERIFY(w.pixels().empty());
        QVERIFY(!control<QPushButton>(w, "cmdBattleSave")->isEnabled());
        std::string error;
        QVERIFY(rom.rom().open(rom.path().toStdString(), error));
        w.imageReopened();
        QCOMPARE(w.shown(), 1);
        QCOMPARE(w.pixels(), filePicture(rom, 1));
        QCOMPARE(control<QComboBox>(w, "cbBattleSprite")->count(), BattleSpriteTable::kCount);
    }

    // Copy and Paste between two sprites of one size; another size is refused.
    void copiesAndPastesThePicture()
    {
        TestRom rom;
        frmBattleSprites w(&rom.document());
        w.show();
        const BattleSpriteTable table = tableOf(rom);
        const int first = spriteOfSize(table, 1), second = spriteOfSize(table, 1, first),
                  other = spriteOfSize(table, 2);
        QVERIFY(first && second && other);
        w.showSprite(first);
        const std::vector<std::uint8_t> copied = w.pixels();
        control<QPushButton>(w, "cmdBattleCopy")->click();
        w.showSprite(second);
        QVERIFY(w.pixels() != copied);
        control<QPushButton>(w, "cmdBattlePaste")->click();
        QCOMPARE(w.pixels(), copied);
        QVERIFY(w.hasUnsavedPaint());
        control<QPushButton>(w, "cmdBattleUndo")->click();
        rom.messages().texts.clear();
        w.showSprite(other);
        const std::vector<std::uint8_t> own = w.pixels();
        control<QPushButton>(w, "cmdBattlePaste")->click();
        QCOMPARE(w.pixels(), own);
        QCOMPARE(rom.messages().texts.size(), 1);
        QVERIFY(rom.messages().texts.first().contains(QStringLiteral("same size")));
    }

    // The palette shown is the first enemy's; the users are named, a shared picture says so.
    void showsTheFirstEnemysPaletteAndTheUsers()
    {
        TestRom rom;
        frmBattleSprites w(&rom.document());
        w.show();
        const ByteReader image = rom.document().reader();
        int shared = 0;
        for (int n = 1; n <= BattleSpriteTable::kCount && !shared; ++n)
            if (BattleSpriteTable::enemiesUsing(n, image).size() >= 2)
                shared = n;
        QVERIFY(shared);
        w.showSprite(shared);
        const std::vector<int> users = BattleSpriteTable::enemiesUsing(shared, image);
        const int palette = image(EnemyRecord::offsetOf(users.front()) + EnemyRecord::Offset::Palette);
        QCOMPARE(w.shownPalette(), palette < 32 ? palette : 0);
        QCOMPARE(control<QSpinBox>(w, "udBattlePalette")->value(), w.shownPalette());
        const QString said = control<QLabel>(w, "lblBattleUsers")->text();
        QVERIFY2(said.contains(QStringLiteral("%1 enemies share this picture").arg(users.size())),
                 qPrintable(said));
        for (const int k : users)
            QVERIFY2(said.contains(QStringLiteral("%1 ").arg(k, 3, 10, QLatin1Char('0'))), qPrintable(said));
        const QString row = control<QComboBox>(w, "cbBattleSprite")->itemText(shared - 1);
        QVERIFY2(row.contains(QStringLiteral("%1 ").arg(users.front(), 3, 10, QLatin1Char('0'))),
                 qPrintable(row));
    }

    // A click on a battle palette's colour is one step of the document, bit 15 kept, and the
    // picture is drawn in the new colour at once.
    void editsABattlePaletteColourAsOneStep()
    {
        TestRom rom;
        const std::uint32_t at = BattleSpriteTable::kPalettes + 2 * (4 * 16 + 6);
        rom.poke(at + 1, {static_cast<std::uint8_t>(rom.byte(at + 1) | 0x80)});
        frmBattleSprites w(&rom.document());
        w.show();
        w.setShownPalette(4);
        QString asked;
        w.chooseColour = [&asked](const QColor &, const QString &title) -> std::optional<QColor> {
            asked = title;
            return QColor(255, 0, 0);
        };
        const int steps = rom.document().stepCount();
        // Palette 4 is the fifth row of the left column; colour 6 the seventh cell.
        auto *palettes = control<PictureBox>(w, "pctBattlePalettes");
        const int cell = palettes->height() / 16;
        const int column = (palettes->width() - 12) / 2; // two columns 12 pixels apart
        const int label = column - 16 * cell;            // each row's number left of its colours
        QTest::mouseClick(palettes, Qt::LeftButton, Qt::NoModifier,
                          QPoint(label + 6 * cell + cell / 2, 4 * cell + cell / 2));
        QCOMPARE(asked, QStringLiteral("Battle palette 4, colour 6"));
        QCOMPARE(rom.document().stepCount(), steps + 1);
        QCOMPARE(rom.byte(at), std::uint8_t(0x1F));
        QCOMPARE(rom.byte(at + 1), std::uint8_t(0x80));
        // Every pixel of colour 6 is drawn red.
        const std::vector<std::uint8_t> &pixels = w.pixels();
        const auto six = std::find(pixels.begin(), pixels.end(), 6);
        if (six != pixels.end()) {
            const int k = static_cast<int>(six - pixels.begin());
            const QSize size = w.pictureSize();
            const QImage shown = control<PictureBox>(w, "pctBattle")->image();
            QCOMPARE(shown.pixel((k % size.width()) * w.scale(), (k / size.width()) * w.scale()),
                     qRgb(255, 0, 0));
        }
    }

    // Paint over a picture that changed in the file stays; Save asks Reload / Overwrite / Cancel.
    void paintKeptWhenTheFileChangesUnderIt()
    {
        TestRom rom;
        frmBattleSprites w(&rom.document());
        w.show();
        const BattleSpriteTable table = tableOf(rom);
        const int number = spriteOfSize(table, 1);
        w.showSprite(number);
        chooseColour(w, 3);
        press(w, QPoint(1, 1));
        const std::vector<std::uint8_t> painted = w.pixels();
        // Another write of the same stream: the picture with one other pixel.
        std::vector<std::uint8_t> other = table.pictureAsRead(number).pixels;
        other[40] = other[40] == 5 ? 6 : 5;
        const BattleSpriteTable::Save save =
            table.save(number, other, rom.document().reader(), rom.document().endOffset());
        QVERIFY2(save.ok(), save.error.c_str());
        QVERIFY(rom.document().apply(save.patch, QStringLiteral("Elsewhere")).ok());
        QCOMPARE(w.pixels(), painted);
        QVERIFY(w.changedInFile());
        rom.messages().choice = 2; // Cancel
        QVERIFY(!w.saveSprite());
        QCOMPARE(filePicture(rom, number), other);
        rom.messages().choice = 1; // Overwrite
        QVERIFY(w.saveSprite());
        QCOMPARE(filePicture(rom, number), painted);
    }
};

QTEST_MAIN(TestBattleSprites)
#include "tst_battlesprites.moc"
