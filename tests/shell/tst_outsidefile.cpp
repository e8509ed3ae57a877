// What the desktop does when another program replaces the open image or the user made it
// read-only: nothing is written without asking, and what is at the path can be opened.
#include "shell/frmDesktop.h"
#include "tests/fixtures/DesignFont.h"
#include "tests/fixtures/TestRom.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

namespace
{

constexpr std::uint32_t kItem12Cost = 0x155200 + 39 * 12 + 26;

void applyCost(QWidget *items, const QString &cost)
{
    items->findChild<QComboBox *>(QStringLiteral("cbItem"))->setCurrentIndex(11);
    items->findChild<QLineEdit *>(QStringLiteral("txtCost"))->setText(cost);
    items->findChild<QPushButton *>(QStringLiteral("cmdApply"))->click();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_OutsideFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void replacedFileIsNotWrittenAndCanBeOpened();
    void readOnlyImageAsksFirst_data();
    void readOnlyImageAsksFirst();

private:
    QTemporaryDir m_settings;
};

void tst_OutsideFile::replacedFileIsNotWrittenAndCanBeOpened()
{
    TestRom rom;
    rom.rom().close();
    frmDesktop desktop;
    QVERIFY(desktop.openRom(rom.path()));
    QVERIFY(desktop.openWindow(QStringLiteral("root|items")));
    QWidget *items = desktop.window(QStringLiteral("root|items"));

    // Another program saves a new image over the name: written beside it, renamed over it.
    const QByteArray newer = rom.bytes();
    const QString beside = rom.folder() + QStringLiteral("/saved.tmp");
    QFile out(beside);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(newer);
    out.close();
    QVERIFY(::rename(beside.toLocal8Bit().constData(), rom.path().toLocal8Bit().constData()) == 0);

    rom.messages().answer = true;
    // Opening the other file closes the item window, whose edit was not written: asked
    // about it, the user lets it go (Apply, Discard, Cancel).
    rom.messages().choice = 1;
    applyCost(items, QStringLiteral("4660"));
    QCOMPARE(readFile(rom.path()), newer); // nothing written into the new file
    QVERIFY(!QFile::exists(rom.path() + QStringLiteral(".bak")));
    QTRY_COMPARE(rom.messages().texts.size(), 3); // the failure, the offer, the edit
    const QStringList texts = rom.messages().texts;
    QVERIFY2(texts.size() == 3 && texts.at(1).contains(QLatin1String("Open the file that is there now?")) &&
                 texts.at(2).startsWith(QLatin1String("Item 12 (")),
             qPrintable(texts.join('\n')));
    // The answer opens what is at the path, and the next Apply goes into it.
    QTRY_VERIFY(desktop.isRomOpen() && desktop.romFile()->pathStillNamesFile());
    QVERIFY(desktop.openWindow(QStringLiteral("root|items")));
    applyCost(desktop.window(QStringLiteral("root|items")), QStringLiteral("4660"));
    QCOMPARE(readFile(rom.path()).mid(kItem12Cost, 2), QByteArray("\x34\x12", 2));
}

void tst_OutsideFile::readOnlyImageAsksFirst_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("no") << false;
    QTest::newRow("yes") << true;
}

void tst_OutsideFile::readOnlyImageAsksFirst()
{
    QFETCH(bool, answer);
    TestRom rom;
    rom.rom().close();
    frmDesktop desktop;
    QVERIFY(desktop.openRom(rom.path()));
    QVERIFY(::chmod(rom.path().toLocal8Bit().constData(), 0444) == 0);
    QVERIFY(desktop.openWindow(QStringLiteral("root|items")));
    const QByteArray before = rom.bytes();
    rom.messages().answer = answer;
    applyCost(desktop.window(QStringLiteral("root|items")), QStringLiteral("4660"));
    QVERIFY2(rom.messages().texts.first().contains(QLatin1String("read-only")),
             qPrintable(rom.messages().texts.join('\n')));
    if (answer) {
        QCOMPARE(rom.bytes().mid(kItem12Cost, 2), QByteArray("\x34\x12", 2));
    } else {
        QCOMPARE(rom.bytes(), before);
        QCOMPARE(rom.messages().texts.size(), 2); // and the Apply's failure names why
    }
    ::chmod(rom.path().toLocal8Bit().constData(), 0644);
}

QTEST_DESIGN_FONT_MAIN(tst_OutsideFile)
#include "tst_outsidefile.moc"
