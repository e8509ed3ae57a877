// What keeps the user's file safe, seen through the windows: the backup made by the first
// Apply of a session, the question when it cannot be made, a headerless image edited at
// the same data, and files shortened or made read-only while open. Each case runs through
// every window's own Apply (or Save), opened from the desktop as a user opens it.
#include "records/kinds/EnemyRecord.h"
#include "records/kinds/ItemRecord.h"
#include "records/kinds/PsiNameTable.h"
#include "records/kinds/mdStore.h"
#include "records/sprites/mdSprite.h"
#include "rom/ASCIIControl.h"
#include "shell/PatchTools.h"
#include "shell/frmDesktop.h"
#include "sprites/PictureBox.h"
#include "sprites/frmSpriteEd.h"
#include "tests/fixtures/DesignFont.h"
#include "tests/fixtures/TestRom.h"
#include "tests/rom/FaultyIo.h"
#include "tests/rom/ImmutableFile.h"
#include "tools/SampleRom.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <functional>
#include <unistd.h>

namespace
{

// A byte an Apply is expected to store: the bits of mask hold value.
struct Expect {
    std::uint32_t offset; // counting the copier header
    std::uint8_t value;
    std::uint8_t mask = 0xFF;
};

// One change made in one window, and what its Apply stores.
struct Edit {
    const char *key;
    QString record; // how a message names the record
    const char *button;
    std::function<void(QWidget *)> make;
    std::function<bool(QWidget *)> kept; // the window still shows the change
    std::vector<Expect> expect;
};

template <typename T> T *child(QWidget *window, const QString &name)
{
    T *found = window->findChild<T *>(name);
    if (!found)
        qFatal("%s has no control %s", qPrintable(window->objectName()), qPrintable(name));
    return found;
}

std::vector<Expect> psiExpect()
{
    std::vector<Expect> bytes;
    const std::vector<std::uint8_t> slot = EncodeROMString(PsiNameTable::kSlotSize - 1, "Zapper");
    for (std::size_t i = 0; i < slot.size(); ++i)
        bytes.push_back({static_cast<std::uint32_t>(PsiNameTable::slotOffset(0) + long(i)), slot[i]});
    return bytes;
}

const std::vector<Edit> &edits()
{
    static const std::uint32_t item = static_cast<std::uint32_t>(ItemRecord::offset(12));
    static const std::uint32_t enemy = static_cast<std::uint32_t>(EnemyRecord::offsetOf(4));
    // Sprite 0's top left pixel painted with colour 5 (0101): bit 7 of row 0 in each plane.
    static const std::uint32_t tile = 0x110200;
    static const std::vector<Edit> all = {
        {"root|items",
         QStringLiteral("Item 12 ("),
         "cmdApply",
         [](QWidget *w) {
             child<QComboBox>(w, QStringLiteral("cbItem"))->setCurrentIndex(11);
             child<QLineEdit>(w, QStringLiteral("txtCost"))->setText(QStringLiteral("4321"));
         },
         [](QWidget *w) { return child<QLineEdit>(w, QStringLiteral("txtCost"))->text() == "4321"; },
         {{item + 26, 0xE1}, {item + 27, 0x10}}},
        {"root|stores",
         QStringLiteral("Store 3 ("),
         "cmdApply",
         [](QWidget *w) {
             child<QComboBox>(w, QStringLiteral("cmbstores"))->setCurrentIndex(3);
             child<QComboBox>(w, QStringLiteral("cmbitem1"))->setCurrentIndex(77);
         },
         [](QWidget *w) { return child<QComboBox>(w, QStringLiteral("cmbitem1"))->currentIndex() == 77; },
         {{static_cast<std::uint32_t>(mdStore::storeOffset(3)), 77}}},
        {"root|psi", QStringLiteral("The PSI names"), "cmdApply",
         [](QWidget *w) {
             child<QLineEdit>(w, QStringLiteral("txtNames(0)"))->setText(QStringLiteral("Zapper"));
         },
         [](QWidget *w) { return child<QLineEdit>(w, QStringLiteral("txtNames(0)"))->text() == "Zapper"; },
         psiExpect()},
        {"root|enemies",
         QStringLiteral("Enemy 4 ("),
         "cmdApply",
         [](QWidget *w) {
             child<QTabWidget>(w, QStringLiteral("strpMain"))->setCurrentIndex(0);
             child<QComboBox>(w, QStringLiteral("cbEnemy"))->setCurrentIndex(4);
             child<QLineEdit>(w, QStringLiteral("txtHP"))->setText(QStringLiteral("1234"));
         },
         [](QWidget *w) { return child<QLineEdit>(w, QStringLiteral("txtHP"))->text() == "1234"; },
         {{enemy + 33, 0xD2}, {enemy + 34, 0x04}}},
        {"root|sprites",
         QStringLiteral("Sprite 0"),
         "cmdSave",
         [](QWidget *w) {
             QTest::mouseClick(child<PictureBox>(w, QStringLiteral("pctColors(5)")), Qt::LeftButton, {},
                               QPoint(5, 5));
             QTest::mouseClick(child<PictureBox>(w, QStringLiteral("pctMain")), Qt::LeftButton, {},
                               QPoint(1, 1));
         },
         [](QWidget *w) { return static_cast<frmSpriteEd *>(w)->sprite().GetPix(0, 0) == 5; },
         {{tile, 0x80, 0x80}, {tile + 1, 0x00, 0x80}, {tile + 16, 0x80, 0x80}, {tile + 17, 0x00, 0x80}}},
    };
    return all;
}

void addEditRows()
{
    QTest::addColumn<int>("edit");
    const char *const names[] = {"items", "stores", "PSI names", "enemies", "sprites"};
    for (int i = 0; i < int(edits().size()); ++i)
        QTest::newRow(names[i]) << i;
}

// Whether the file holds the edit, at offsets `shift` lower than the headered ones.
bool holds(const QByteArray &file, const Edit &edit, std::uint32_t shift = 0)
{
    for (const Expect &e : edit.expect) {
        if ((quint8(file.at(int(e.offset - shift))) & e.mask) != e.value)
            return false;
    }
    return true;
}

// Where `after` differs from `before` other than in the bits the edit stores; empty if
// nowhere.
QString strayChange(const QByteArray &before, const QByteArray &after, const Edit &edit,
                    std::uint32_t shift = 0)
{
    if (before.size() != after.size())
        return QStringLiteral("the file is %1 bytes long, not %2").arg(after.size()).arg(before.size());
    for (int i = 0; i < before.size(); ++i) {
        std::uint8_t free = 0;
        for (const Expect &e : edit.expect) {
            if (e.offset - shift == std::uint32_t(i))
                free = e.mask;
        }
        const auto changed = static_cast<std::uint8_t>(quint8(before.at(i)) ^ quint8(after.at(i)));
        if (changed & static_cast<std::uint8_t>(~free))
            return QStringLiteral("byte 0x%1 changed").arg(i, 0, 16);
    }
    return QString();
}

// The desktop with an image open, the sample's or the bytes given, and one window open.
class Session
{
public:
    explicit Session(const std::vector<std::uint8_t> &bytes = SampleRom::make(),
                     const QString &name = QStringLiteral("test.smc"))
        : m_rom(bytes, name)
    {
        m_rom.rom().close();
        m_desktop.show();
        m_ok = QTest::qWaitForWindowExposed(&m_desktop) && m_desktop.openRom(m_rom.path());
    }
    bool ok() const { return m_ok; }
    TestRom &rom() { return m_rom; }
    frmDesktop &desktop() { return m_desktop; }
    QWidget *open(const Edit &edit)
    {
        if (!m_desktop.openWindow(QLatin1String(edit.key)))
            return nullptr;
        return m_desktop.window(QLatin1String(edit.key));
    }
    QStringList &messages() { return m_rom.messages().texts; }

private:
    TestRom m_rom;
    frmDesktop m_desktop;
    bool m_ok = false;
};

void apply(QWidget *window, const Edit &edit)
{
    child<QPushButton>(window, QLatin1String(edit.button))->click();
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_Safety : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void backupIsTheImageAsThisSessionOpenedIt();
    void backupThatCannotBeMade_data() { addEditRows(); }
    void backupThatCannotBeMade();
    void headerlessImage_data() { addEditRows(); }
    void headerlessImage();
    void shortenedWhileOpen_data() { addEditRows(); }
    void shortenedWhileOpen();
    void madeReadOnlyWhileOpen();
    void putBackThatFails();
};

void tst_Safety::initTestCase()
{
    // Every edit must change what the sample holds, or "nothing was written" proves nothing.
    const std::vector<std::uint8_t> sample = SampleRom::make();
    const QByteArray file(reinterpret_cast<const char *>(sample.data()), qsizetype(sample.size()));
    for (const Edit &edit : edits())
        QVERIFY2(!holds(file, edit), edit.key);
}

void tst_Safety::backupIsTheImageAsThisSessionOpenedIt()
{
    Session s;
    QVERIFY(s.ok());
    const QString backup = s.rom().path() + QStringLiteral(".bak");
    const QByteArray original = s.rom().bytes();
    const Edit &items = edits()[0];
    const Edit &psi = edits()[2];
    const Edit &stores = edits()[1];

    QWidget *w = s.open(items);
    items.make(w);
    QVERIFY(!QFile::exists(backup)); // opening and choosing write nothing
    apply(w, items);
    QCOMPARE(fileBytes(backup), original);
    w = s.open(psi);
    psi.make(w);
    apply(w, psi);
    QCOMPARE(fileBytes(backup), original); // made once, before the first write only
    QVERIFY(holds(s.rom().bytes(), items) && holds(s.rom().bytes(), psi));

    // Opening the image again while it is open goes on with the session (it brings back a
    // closed navigator): the backup stays the image from before the first edit.
    QVERIFY(s.desktop().openRom(s.rom().path()));
    w = s.open(stores);
    stores.make(w);
    apply(w, stores);
    QCOMPARE(fileBytes(backup), original);
    QVERIFY(!QFile::exists(backup + QStringLiteral(".1"))); // the same session, no new backup

    // After Close ROM, opening the image again with its bytes as they were at closing goes
    // on with the session too: the change list is the one it was, and no new backup is made.
    s.desktop().closeRom();
    QVERIFY(s.desktop().openRom(s.rom().path()));
    QVERIFY(s.desktop().patchTools()->showChanges());
    const QString listed = s.messages().last();
    QVERIFY2(listed.contains(QLatin1String("Item 12")) && listed.contains(QLatin1String("PSI name")) &&
                 listed.contains(QLatin1String("Store")),
             qPrintable(listed));
    w = s.open(items);
    items.make(w);
    child<QLineEdit>(w, QStringLiteral("txtCost"))->setText(QStringLiteral("4322"));
    QTest::mouseClick(child<QPushButton>(w, QStringLiteral("cmdApply")), Qt::LeftButton);
    QCOMPARE(fileBytes(backup), original);
    QVERIFY(!QFile::exists(backup + QStringLiteral(".1")));

    // Changed while it was closed (by another program, here one byte outside the tables),
    // it is another session: its first write backs up the image as it is now, with the
    // edits of the session before, and keeps the older backup as .bak.1.
    s.desktop().closeRom();
    s.rom().poke(0x200, {std::uint8_t(s.rom().byte(0x200) ^ 0xFF)});
    const QByteArray reopened = s.rom().bytes();
    s.messages().clear();
    QVERIFY(s.desktop().openRom(s.rom().path()));
    QVERIFY(s.desktop().patchTools()->showChanges());
    QVERIFY2(s.messages().last().startsWith(QLatin1String("Nothing has been written")),
             qPrintable(s.messages().last()));
    w = s.open(items);
    items.make(w);
    child<QLineEdit>(w, QStringLiteral("txtCost"))->setText(QStringLiteral("4323"));
    QTest::mouseClick(child<QPushButton>(w, QStringLiteral("cmdApply")), Qt::LeftButton);
    QCOMPARE(fileBytes(backup), reopened);
    QCOMPARE(fileBytes(backup + QStringLiteral(".1")), original);
}

void tst_Safety::backupThatCannotBeMade()
{
    QFETCH(int, edit);
    const Edit &e = edits()[std::size_t(edit)];
    Session s;
    QVERIFY(s.ok());
    const QString backup = s.rom().path() + QStringLiteral(".bak");
    QVERIFY(QDir().mkdir(backup)); // a folder is in the way
    const QByteArray original = s.rom().bytes();
    QWidget *w = s.open(e);
    e.make(w);

    s.rom().messages().answer = false;
    apply(w, e);
    QCOMPARE(s.messages().size(), 2);
    QVERIFY2(s.messages().at(0).contains(backup) && s.messages().at(0).contains("without a backup?"),
             qPrintable(s.messages().at(0)));
    QVERIFY2(s.messages().at(1).startsWith(e.record) &&
                 s.messages().at(1).contains("no backup could be made"),
             qPrintable(s.messages().at(1)));
    QCOMPARE(s.rom().bytes(), original);
    QVERIFY(e.kept(w));

    // The next Apply asks again; yes writes without a backup.
    s.messages().clear();
    s.rom().messages().answer = true;
    apply(w, e);
    QCOMPARE(s.messages().size(), 1);
    QVERIFY(s.messages().at(0).contains("without a backup?"));
    const QByteArray now = s.rom().bytes();
    QVERIFY(holds(now, e));
    QVERIFY2(strayChange(original, now, e).isEmpty(), qPrintable(strayChange(original, now, e)));
    QVERIFY(QFileInfo(backup).isDir());
}

void tst_Safety::headerlessImage()
{
    QFETCH(int, edit);
    const Edit &e = edits()[std::size_t(edit)];
    std::vector<std::uint8_t> image = SampleRom::make();
    image.erase(image.begin(), image.begin() + RomFile::kHeaderSize);
    Session s(image, QStringLiteral("plain.sfc"));
    QVERIFY(s.ok());
    QCOMPARE(s.desktop().romFile()->layout(), RomFile::Layout::Headerless);
    QVERIFY(s.messages().isEmpty()); // the title is where a headerless image has it
    const QByteArray original = s.rom().bytes();
    QWidget *w = s.open(e);
    e.make(w);
    apply(w, e);
    QVERIFY2(s.messages().isEmpty(), qPrintable(s.messages().join('\n')));
    const QByteArray now = s.rom().bytes();
    QVERIFY(holds(now, e, RomFile::kHeaderSize));
    const QString stray = strayChange(original, now, e, RomFile::kHeaderSize);
    QVERIFY2(stray.isEmpty(), qPrintable(stray));
}

void tst_Safety::shortenedWhileOpen()
{
    // Another program cuts the file inside the record the window is about to write.
    QFETCH(int, edit);
    const Edit &e = edits()[std::size_t(edit)];
    Session s;
    QVERIFY(s.ok());
    QWidget *w = s.open(e);
    e.make(w);
    const std::uint32_t cut = e.expect.front().offset;
    QVERIFY(::truncate(s.rom().path().toLocal8Bit().constData(), cut) == 0);
    const QByteArray left = s.rom().bytes();
    apply(w, e);
    QCOMPARE(s.messages().size(), 1);
    QVERIFY2(s.messages().at(0).startsWith(e.record) && s.messages().at(0).contains("past the end"),
             qPrintable(s.messages().at(0)));
    QCOMPARE(s.rom().bytes(), left); // what the Apply wrote before the end was put back
    QCOMPARE(QFileInfo(s.rom().path()).size(), qint64(cut));
    QVERIFY(e.kept(w));
}

void tst_Safety::madeReadOnlyWhileOpen()
{
    const Edit &e = edits()[0];
    Session s;
    QVERIFY(s.ok());
    const QByteArray original = s.rom().bytes();
    QWidget *w = s.open(e);
    e.make(w);
    ImmutableFile locked(s.rom().path());
    if (!locked.ok())
        QSKIP("the file cannot be made read-only for this user here");
    apply(w, e);
    QCOMPARE(s.messages().size(), 1);
    QVERIFY2(s.messages().at(0).startsWith(e.record) &&
                 s.messages().at(0).contains(QString::fromLocal8Bit(std::strerror(EPERM))),
             qPrintable(s.messages().at(0)));
    QCOMPARE(s.rom().bytes(), original);
    QVERIFY(e.kept(w));
}

void tst_Safety::putBackThatFails()
{
    // The second byte of the Apply fails, and so does putting back the first: the message
    // must not say the record is as it was.
    const Edit &e = edits()[0];
    Session s;
    QVERIFY(s.ok());
    QWidget *w = s.open(e);
    e.make(w);
    failNthWrite(*s.desktop().romFile(), 2, 2);
    apply(w, e);
    QCOMPARE(s.messages().size(), 1);
    const QString text = s.messages().at(0);
    QVERIFY2(text.startsWith(e.record) && !text.contains("left as it was") &&
                 text.contains("may still hold what this Apply wrote") &&
                 text.contains(s.rom().path() + QStringLiteral(".bak")),
             qPrintable(text));
    QVERIFY(e.kept(w));
}

QTEST_DESIGN_FONT_MAIN(tst_Safety)
#include "tst_safety.moc"
