// The sprite groups window: frames painted through mirrored slots, shared frames,
// one step per save, palette edits and what follows them.
#include "document/DocumentGroupings.h"
#include "records/png/GroupPng.h"
#include "records/sprites/clsSprite.h"
#include "sprites/PictureBox.h"
#include "sprites/frmSpriteGroups.h"
#include "tests/fixtures/OverlapFrames.h"
#include "tests/fixtures/TestRom.h"
#include "tools/SampleRom.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <map>

namespace
{

// The colour index of pixel (x, y) of a frame of `columns` tiles a row at offset, straight
// from the planar tile layout of the file's bytes.
int filePixel(TestRom &rom, long offset, int columns, int x, int y)
{
    return rom.planarPixel(offset, columns, x, y);
}

// Answers the window's file dialog once it shows: types path, ticks the nearest colours when
// asked, and accepts.
void answerFileDialog(QWidget &window, const QString &path, bool nearest)
{
    auto *poll = new QTimer(&window);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [&window, path, nearest, poll] {
        auto *files = window.findChild<QFileDialog *>(QStringLiteral("cdMain"));
        if (!files || !files->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        if (auto *option = files->findChild<QCheckBox *>(QStringLiteral("chkNearest")))
            option->setChecked(nearest);
        files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
        QMetaObject::invokeMethod(files, "accept");
    });
    poll->start();
}

void press(PictureBox *box, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(box, button, Qt::NoModifier, at);
    QTest::mouseRelease(box, button, Qt::NoModifier, at);
}

} // namespace

class TestSpriteGroups : public QObject
{
    Q_OBJECT

private slots:
    // Painting a mirrored slot paints its frame at the mirrored place; every grouping that
    // shares the frame is named, and Save writes it for all of them as one step.
    void paintsMirroredAndSharedFramesInOneStep()
    {
        TestRom rom;
        frmSpriteGroups editor(&rom.document());
        editor.show();
        frmSpriteGroups *view = &editor;
        const SpriteGroupTable table = DocumentGroupings::read(rom.document());
        // A grouping whose frame is shared with another grouping, and a slot that mirrors it.
        int g = -1, slot = -1, other = -1;
        long frame = 0;
        for (const SpriteGrouping &each : table.groupings()) {
            for (int k = 0; k < static_cast<int>(each.frames.size()) && g < 0; ++k) {
                const GroupFrame &f = each.frames[static_cast<std::size_t>(k)];
                for (const int user : table.usersOf(f.offset, each.frameBytes()))
                    if (f.mirrored() && table.grouping(user).offset != each.offset) {
                        g = each.number, slot = k, other = user, frame = f.offset;
                        break;
                    }
            }
        }
        QVERIFY(g >= 0);
        control<QSpinBox>(editor, "udGroup")->setValue(g);
        QCOMPARE(view->shown(), g);
        const QString shared = control<QLabel>(editor, "lblGroupShared")->text();
        QVERIFY2(shared.contains(QString::number(other)), qPrintable(shared));

        const SpriteGrouping &grouping = view->grouping();
        const int last = grouping.columns * 8 - 1;
        auto *picture = control<PictureBox>(editor, "pctGroup");
        const QRect at = view->slotRect(slot);
        // The slot's left-most pixel of row 2 is the frame's right-most pixel.
        const int before = filePixel(rom, frame, grouping.columns, last, 2);
        const QPoint point(at.left() + view->scale() / 2, at.top() + 2 * view->scale() + 1);
        // Until others are chosen the left button paints colour 1 and the right colour 0.
        const int after = before == 1 ? 0 : 1;
        press(picture, point, after == 1 ? Qt::RightButton : Qt::LeftButton);
        press(picture, point, after == 1 ? Qt::LeftButton : Qt::RightButton);
        const int stepsBefore = rom.document().stepCount();
        QVERIFY(view->hasUnsavedPaint());
        QVERIFY(editor.unappliedRecords().contains(QStringLiteral("Sprite group %1").arg(g)));
        QVERIFY(view->saveGroup());
        QCOMPARE(rom.document().stepCount(), stepsBefore + 1);
        QCOMPARE(filePixel(rom, frame, grouping.columns, last, 2), after);
        // The other grouping reads the same bytes.
        view->showGroup(other);
        const std::vector<long> frames = view->grouping().distinctFrames();
        const auto k =
            static_cast<std::size_t>(std::find(frames.begin(), frames.end(), frame) - frames.begin());
        QVERIFY(k < frames.size());
        QCOMPARE(int(view->frames()[k].GetPix(last, 2)), after);

        // Undone through the document, the view shows the bytes as they were.
        view->showGroup(g);
        QVERIFY(rom.document().undo().ok());
        QCOMPARE(filePixel(rom, frame, grouping.columns, last, 2), before);
        const std::vector<long> back = view->grouping().distinctFrames();
        const auto j = static_cast<std::size_t>(std::find(back.begin(), back.end(), frame) - back.begin());
        QCOMPARE(int(view->frames()[j].GetPix(last, 2)), before);
    }

    // A colour edit is one step, stored as the nearest BGR555 colour (bit 15 kept); the
    // grouping's frames are drawn in it at once, and the numbered view's palettes stay.
    void editsAColourAsOneStep()
    {
        TestRom rom;
        const int p = DocumentGroupings::read(rom.document()).grouping(0).palette;
        const std::uint32_t at = static_cast<std::uint32_t>(0x30200 + 2 * (p * 16 + 1));
        rom.poke(at + 1, {static_cast<std::uint8_t>(rom.byte(at + 1) | 0x80)});
        frmSpriteGroups editor(&rom.document());
        editor.show();
        frmSpriteGroups *view = &editor;
        view->showGroup(0);
        const int steps = rom.document().stepCount();
        QVERIFY(view->editColour(p, 1, QColor(250, 6, 130)));
        QCOMPARE(rom.document().stepCount(), steps + 1);
        // 250 -> 30, 6 -> 1, 130 -> 16: 0x8000 | 16 << 10 | 1 << 5 | 30.
        const unsigned stored = rom.byte(at) | rom.byte(at + 1) << 8;
        QCOMPARE(stored, 0x8000u | 16u << 10 | 1u << 5 | 30u);
        // Every pixel of colour 1 in frame 0's slot shows the new colour.
        const clsSprite &frame = view->frames()[0];
        const QRect slot = view->slotRect(view->grouping().frames[0].mirrored() ? 1 : 0);
        const QImage shown = control<PictureBox>(editor, "pctGroup")->image();
        bool seen = false;
        for (int y = 0; y < frame.pixelHeight(); ++y)
            for (int x = 0; x < frame.pixelWidth(); ++x)
                if (frame.GetPix(x, y) == 1 && !view->grouping().frames[0].mirrored()) {
                    QCOMPARE(shown.pixel(slot.left() + x * view->scale(), slot.top() + y * view->scale()),
                             qRgb(30 << 3 | 30 >> 2, 1 << 3, 16 << 3 | 16 >> 2));
                    seen = true;
                }
        QVERIFY(seen || view->grouping().frames[0].mirrored());
        QCOMPARE(clsSprite::ColorTable[1][0], 0xFFF0F0F0u);
    }

    // A click on a colour of the palettes asks for the colour; a cancel writes nothing.
    void aClickOnThePalettesAsksForTheColour()
    {
        TestRom rom;
        frmSpriteGroups editor(&rom.document());
        editor.show();
        auto *palettes = control<PictureBox>(editor, "pctPalettes");
        const int cell = palettes->height() / 8;
        const int left = palettes->width() - 16 * cell;
        QString asked;
        std::optional<QColor> answer;
        editor.chooseColour = [&](const QColor &, const QString &title) {
            asked = title;
            return answer;
        };
        const QPoint colour4of2(left + 4 * cell + cell / 2, 2 * cell + cell / 2);
        const QByteArray before = rom.bytes();
        QTest::mouseClick(palettes, Qt::LeftButton, Qt::NoModifier, colour4of2);
        QCOMPARE(asked, QStringLiteral("Sprite palette 2, colour 4"));
        QCOMPARE(rom.bytes(), before);
        QCOMPARE(rom.document().stepCount(), 0);
        answer = QColor(0, 255, 0);
        QTest::mouseClick(palettes, Qt::LeftButton, Qt::NoModifier, colour4of2);
        QCOMPARE(rom.document().stepCount(), 1);
        QCOMPARE(rom.bytes(0x30200 + 2 * (2 * 16 + 4), 2), QByteArray("\xE0\x03", 2));
        QVERIFY(rom.document().undoText().contains(QStringLiteral("palette 2")));
    }

    // Export Sheet writes what the window shows; Import Sheet paints a sheet on as one stroke of
    // unsaved paint, refusing a colour outside the palette unless the nearest is asked for.
    void sheetsOutAndIn()
    {
        TestRom rom;
        frmSpriteGroups editor(&rom.document());
        editor.show();
        editor.showGroup(7);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("seven.png"));
        answerFileDialog(editor, path, false);
        control<QPushButton>(editor, "cmdGroupExport")->click();
        // Each export and import says what it did in the status bar.
        QCOMPARE(rom.messages().statuses.value(rom.messages().statuses.size() - 1),
                 QStringLiteral("Sprite group 7 exported to %1").arg(QDir::toNativeSeparators(path)));
        QImage sheet(path);
        QCOMPARE(sheet.size(), QSize(editor.grouping().columns * 8 * int(editor.frames().size()),
                                     editor.grouping().rows * 8));
        QImage rgb = sheet.convertToFormat(QImage::Format_ARGB32);
        const QRgb five =
            GroupPng::sheet(editor.frames(),
                            DocumentGroupings::read(rom.document()).colours(editor.grouping().palette))
                .color(5);
        rgb.setPixel(2, 3, five ^ 0x010101u); // next to colour 5, in none of the palette
        QVERIFY(rgb.save(path));
        answerFileDialog(editor, path, false);
        control<QPushButton>(editor, "cmdGroupImport")->click();
        QCOMPARE(rom.messages().texts.size(), 1);
        QVERIFY(!editor.hasUnsavedPaint());
        answerFileDialog(editor, path, true);
        control<QPushButton>(editor, "cmdGroupImport")->click();
        QVERIFY(editor.hasUnsavedPaint());
        QCOMPARE(int(editor.frames()[0].GetPix(2, 3)), 5);
        QCOMPARE(rom.messages().statuses.value(rom.messages().statuses.size() - 1),
                 QStringLiteral("seven.png imported onto sprite group 7 (1 pixel given the nearest colour of "
                                "the palette); Save Group writes it"));
        // The same sheet again changes nothing, and says so.
        answerFileDialog(editor, path, true);
        control<QPushButton>(editor, "cmdGroupImport")->click();
        QCOMPARE(
            rom.messages().statuses.value(rom.messages().statuses.size() - 1),
            QStringLiteral("seven.png shows sprite group 7 as it is (1 pixel given the nearest colour of "
                           "the palette); nothing changed"));
        QCOMPARE(rom.document().stepCount(), 0);
        QVERIFY(editor.saveGroup());
        QCOMPARE(rom.document().stepCount(), 1);
    }

    // Frames whose pointers lie 16 bytes apart share bytes: a sheet, or paint, that gives one
    // of them two values is refused naming the frames, and nothing is written; paint on the
    // bytes one frame has alone is saved.
    void overlappingFramesGiveEachByteOneValue()
    {
        std::vector<std::uint8_t> image = SampleRom::make();
        const int g = overlapFrames(image);
        QVERIFY(g >= 0);
        TestRom rom(image);
        frmSpriteGroups editor(&rom.document());
        editor.show();
        QVERIFY(editor.showGroup(g));
        const long first = editor.grouping().distinctFrames()[0];
        const int columns = editor.grouping().columns;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("one-colour.png"));
        QImage sheet = GroupPng::sheet(
            editor.frames(), DocumentGroupings::read(rom.document()).colours(editor.grouping().palette));
        sheet.fill(3);
        QVERIFY(sheet.save(path));
        answerFileDialog(editor, path, false);
        control<QPushButton>(editor, "cmdGroupImport")->click();
        QCOMPARE(rom.messages().texts.size(), 1);
        QVERIFY2(
            rom.messages().texts.first().contains(QStringLiteral("frames 0 and 1 of grouping %1").arg(g)),
            qPrintable(rom.messages().texts.first()));
        QVERIFY(!editor.hasUnsavedPaint());

        // Frame 0's pixel (0, 0): its planes 2 and 3 are frame 1's planes 0 and 1 there.
        int slot = 0;
        while (editor.grouping().frames[std::size_t(slot)].offset != first ||
               editor.grouping().frames[std::size_t(slot)].mirrored())
            ++slot;
        const QPoint at = editor.slotRect(slot).topLeft() + QPoint(1, 1);
        const int before = filePixel(rom, first, columns, 0, 0);
        const QByteArray file = rom.bytes();
        for (const int bits : {4, 1}) {
            const int colour = before ^ bits;
            QTest::mouseClick(control<PictureBox>(editor, "pctGroupColors"), Qt::LeftButton, {},
                              QPoint(colour * 18 + 9, 9));
            press(control<PictureBox>(editor, "pctGroup"), at);
            QVERIFY(editor.hasUnsavedPaint());
            rom.messages().texts.clear();
            const bool saved = editor.saveGroup();
            QCOMPARE(saved, bits == 1);
            if (!saved) {
                QCOMPARE(rom.messages().texts.size(), 1);
                QVERIFY2(rom.messages().texts.first().contains(QStringLiteral("Nothing was written")),
                         qPrintable(rom.messages().texts.first()));
                QCOMPARE(rom.bytes(), file);
                QVERIFY(editor.hasUnsavedPaint());
                editor.discardPaint();
            } else {
                QCOMPARE(filePixel(rom, first, columns, 0, 0), colour);
            }
        }
    }

    // A grouping the image cannot hold is said so, and cannot be saved.
    void showsWhyAGroupingCannotBeUsed()
    {
        TestRom rom;
        Patch broken;
        broken.add(0x2F153F + 4 * 9, {0x00, 0x00, 0xC0, 0x00});
        QVERIFY(rom.document().apply(broken, QStringLiteral("Break"), RomDocument::Scope::WholeImage).ok());
        frmSpriteGroups editor(&rom.document());
        frmSpriteGroups *view = &editor;
        QVERIFY(view->showGroup(9));
        QVERIFY(control<QLabel>(editor, "lblGroupInfo")->text().contains(QStringLiteral("grouping 9")));
        QVERIFY(!view->saveGroup());
    }

    // A grouping whose frames the bank byte puts in the game's code, outside the tables the
    // program edits: its Save is refused before a byte is written, and says so in the words
    // every refusal that wrote nothing uses; the paint stays.
    void refusedSaveSaysNothingWasWritten()
    {
        TestRom rom;
        const SpriteGrouping first = DocumentGroupings::read(rom.document()).grouping(0);
        QVERIFY(first.ok());
        Patch bank;
        bank.add(static_cast<std::uint32_t>(first.offset + 8), {0xC0});
        QVERIFY(rom.document().apply(bank, QStringLiteral("Bank"), RomDocument::Scope::WholeImage).ok());
        frmSpriteGroups editor(&rom.document());
        editor.show();
        QVERIFY(editor.showGroup(0));
        QVERIFY(editor.grouping().ok());
        auto *picture = control<PictureBox>(editor, "pctGroup");
        const QPoint point = editor.slotRect(0).topLeft() + QPoint(1, 1);
        press(picture, point, Qt::LeftButton);
        press(picture, point, Qt::RightButton);
        QVERIFY(editor.hasUnsavedPaint());
        const QByteArray before = rom.bytes();
        rom.messages().texts.clear();
        QVERIFY(!editor.saveGroup());
        QCOMPARE(rom.messages().texts.size(), 1);
        QVERIFY2(rom.messages().texts.first().contains(
                     QStringLiteral("Nothing was written; your changes are still in the window.")),
                 qPrintable(rom.messages().texts.first()));
        QCOMPARE(rom.bytes(), before);
        QVERIFY(editor.hasUnsavedPaint());
    }

private:
    template <class T> static T *control(QWidget &window, const char *name)
    {
        T *found = window.findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
};

QTEST_MAIN(TestSpriteGroups)
#include "tst_spritegroups.moc"
