// The sprite editor kept open across Close ROM, on a desktop: its unsaved paint survives the
// same image opened again, and gives way, with a word, when the sprite's bytes are not those
// the paint was laid on (here: the backup copied over the image, as a user going back does).
#include "records/sprites/mdSprite.h"
#include "shell/frmDesktop.h"
#include "sprites/PictureBox.h"
#include "sprites/frmSpriteEd.h"
#include "tests/fixtures/DesignFont.h"
#include "tests/fixtures/TestRom.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QSpinBox>
#include <QtTest>

class tst_SpriteKept : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { FillSprites(); }
    void paintKeptOnlyOnTheSameBytes();
};

void tst_SpriteKept::paintKeptOnlyOnTheSameBytes()
{
    TestRom rom;
    frmDesktop desktop;
    QVERIFY(desktop.openRom(rom.path()));
    QVERIFY(desktop.openWindow(QStringLiteral("root|sprites")));
    auto *editor = qobject_cast<frmSpriteEd *>(desktop.window(QStringLiteral("root|sprites")));
    QVERIFY(editor);
    auto *picker = editor->findChild<QSpinBox *>(QStringLiteral("udPicker"));
    auto *picture = editor->findChild<PictureBox *>(QStringLiteral("pctMain"));
    auto *frame = editor->findChild<QGroupBox *>(QStringLiteral("frameMain"));
    picker->setValue(20);
    const int at = Sprites[20].address;
    const int size = (Sprites[20].width * Sprites[20].height) * 32;
    auto paint = [&](int colour) {
        QTest::mouseClick(editor->findChild<PictureBox *>(QStringLiteral("pctColors(%1)").arg(colour)),
                          Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(1, 1));
        QCOMPARE(int(editor->sprite().GetPix(0, 0)), colour);
    };
    // Saved once, so that the session's backup holds sprite 20 as it was before.
    const int first = editor->sprite().GetPix(0, 0) == 7 ? 8 : 7;
    paint(first);
    QVERIFY(editor->saveSprite());
    const QByteArray saved = rom.bytes();
    paint(first == 7 ? 9 : 10);
    const int second = editor->sprite().GetPix(0, 0);

    // Close ROM asks nothing about the paint and keeps the editor with it.
    desktop.findChild<QAction *>(QStringLiteral("mnuClose"))->trigger();
    QVERIFY(!desktop.isRomOpen());
    QCOMPARE(desktop.window(QStringLiteral("root|sprites")), editor);
    QVERIFY2(rom.messages().texts.isEmpty(), qPrintable(rom.messages().texts.join('\n')));

    // The same image, unchanged: the paint is still there, and Save writes it.
    QVERIFY(desktop.openRom(rom.path()));
    QCOMPARE(desktop.window(QStringLiteral("root|sprites")), editor);
    QVERIFY2(rom.messages().texts.isEmpty(), qPrintable(rom.messages().texts.join('\n')));
    QCOMPARE(int(editor->sprite().GetPix(0, 0)), second);
    QCOMPARE(frame->title(), QStringLiteral("Sprite Stats: Sprite #20*"));

    // Closed again, the backup copied over the image in place (the same file to the system,
    // other bytes for sprite 20): opened again, the paint gives way and the user is told.
    desktop.findChild<QAction *>(QStringLiteral("mnuClose"))->trigger();
    const QStringList backups = QDir(rom.folder()).entryList({QStringLiteral("*.bak")}, QDir::Files);
    QCOMPARE(backups.size(), 1);
    QFile backup(QDir(rom.folder()).filePath(backups.first()));
    QVERIFY(backup.open(QIODevice::ReadOnly));
    const QByteArray original = backup.readAll();
    QVERIFY(original.mid(at, size) != saved.mid(at, size));
    QFile image(rom.path());
    QVERIFY(image.open(QIODevice::ReadWrite));
    QCOMPARE(image.write(original), qint64(original.size()));
    image.close();

    QVERIFY(desktop.openRom(rom.path()));
    QCOMPARE(desktop.window(QStringLiteral("root|sprites")), editor);
    QCOMPARE(rom.messages().texts.size(), 1);
    QVERIFY2(rom.messages().texts.first().startsWith(QStringLiteral("Sprite 20 ")),
             qPrintable(rom.messages().texts.first()));
    QCOMPARE(picker->value(), 20);
    QCOMPARE(frame->title(), QStringLiteral("Sprite Stats: Sprite #20"));
    QVERIFY(editor->sprite().GetPix(0, 0) != second);
    // The window holds the file's sprite 20 now: saved as it is, nothing in the file changes.
    QVERIFY(editor->saveSprite());
    QVERIFY(rom.bytes() == original);
}

QTEST_DESIGN_FONT_MAIN(tst_SpriteKept)
#include "tst_spritekept.moc"
