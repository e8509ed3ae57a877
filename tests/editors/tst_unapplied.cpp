// Edits typed into an editor and not yet applied, in every editor window: the mark they
// show, the question before they would be lost, Apply over a record that changed in the
// file since the window read it, and names with characters the game text cannot hold.
// Every answer is checked against the bytes of the image file.
#include "editors/frmEnemies.h"
#include "editors/frmItems.h"
#include "editors/frmPSINames.h"
#include "editors/frmStore.h"
#include "records/kinds/EnemyRecord.h"
#include "records/kinds/ItemRecord.h"
#include "records/kinds/PsiNameTable.h"
#include "records/kinds/mdStore.h"
#include "tests/fixtures/Captions.h"
#include "tests/fixtures/DesignFont.h"
#include "tests/fixtures/TestRom.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <functional>

namespace
{

// One editor window and one edit of one of its records.
struct Editor {
    const char *name;
    std::function<QWidget *(RomDocument *)> make;
    int tab;              // the enemy window's tab the edit is on (-1: a window of one tab)
    const char *selector; // the record selector (nullptr: the window shows one record)
    int record, other;    // the selector's rows of the record edited and of another one
    const char *frame;    // the frame whose caption carries the mark
    QString caption;      // its caption
    QString named;        // how a question names the record
    const char *field;    // the control edited, and what is typed or chosen in it
    QVariant value;
    std::uint32_t at; // what Apply stores for the edit
    QByteArray stored;
    std::uint32_t poked;    // a byte of the same record, shown on the same tab...
    const char *pokedField; // ...in this control
};

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (const int v : values)
        out.append(static_cast<char>(v));
    return out;
}

// Game text worked out here: a character of the table is its code + 0x30, anything else
// a zero byte; then zeros to the width.
QByteArray gameText(const QString &text, int width)
{
    const QString table =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ().?");
    QByteArray out;
    for (const QChar c : text)
        out.append(static_cast<char>(table.contains(c) ? c.unicode() + 0x30 : 0));
    out.append(QByteArray(width - out.size(), '\0'));
    return out;
}

std::uint32_t item(int number)
{
    return static_cast<std::uint32_t>(ItemRecord::offset(number));
}
std::uint32_t store(int number)
{
    return static_cast<std::uint32_t>(mdStore::storeOffset(number));
}
std::uint32_t enemy(int number)
{
    return static_cast<std::uint32_t>(EnemyRecord::offsetOf(number));
}

const std::vector<Editor> &editors()
{
    static const std::vector<Editor> all = {
        {"items", [](RomDocument *d) { return new frmItems(d); }, -1, "cbItem", 11, 12, "frameItem",
         QStringLiteral("Item Stats: "), QStringLiteral("Item 12 ("), "txtCost", QStringLiteral("4321"),
         item(12) + 26, bytes({0xE1, 0x10}), item(12) + 25, "txtType"},
        {"stores", [](RomDocument *d) { return new frmStore(d); }, -1, "cmbstores", 3, 4, "frameMain",
         QStringLiteral("Stores"), QStringLiteral("Store 3 ("), "cmbitem1", 77, store(3), bytes({77}),
         store(3) + 6, "cmbitem7"},
        {"PSI names", [](RomDocument *d) { return new frmPSINames(d); }, -1, nullptr, -1, -1, "frameMain",
         QStringLiteral("PSI"), QStringLiteral("The PSI names"), "txtNames(0)", QStringLiteral("Zapper"),
         static_cast<std::uint32_t>(PsiNameTable::slotOffset(0)), gameText(QStringLiteral("Zapper"), 25),
         static_cast<std::uint32_t>(PsiNameTable::slotOffset(5)), "txtNames(5)"},
        {"enemies, Stats", [](RomDocument *d) { return new frmEnemies(d); }, 0, "cbEnemy", 4, 5,
         "frameMain(0)", QStringLiteral("Enemy Stats: "), QStringLiteral("Enemy 4 ("), "txtHP",
         QStringLiteral("1234"), enemy(4) + 33, bytes({0xD2, 0x04}), enemy(4) + 41, "txtMoney"},
        {"enemies, Gfx / Sound", [](RomDocument *d) { return new frmEnemies(d); }, 2, "cbGfxEnemies", 4, 5,
         "frameMain(2)", QStringLiteral("Gfx / Sound: "), QStringLiteral("Enemy 4 ("), "txtMovement",
         QStringLiteral("9"), enemy(4) + 43, bytes({9}), enemy(4) + 53, "txtPal"},
    };
    return all;
}

template <class T> T *control(QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("%s has no control %s", qPrintable(window->objectName()), name);
    return found;
}

QVariant fieldValue(QWidget *window, const char *name)
{
    QWidget *field = control<QWidget>(window, name);
    if (auto *box = qobject_cast<QLineEdit *>(field))
        return box->text();
    return qobject_cast<QComboBox *>(field)->currentIndex();
}

void setField(QWidget *window, const char *name, const QVariant &value)
{
    QWidget *field = control<QWidget>(window, name);
    if (auto *box = qobject_cast<QLineEdit *>(field))
        box->setText(value.toString());
    else
        qobject_cast<QComboBox *>(field)->setCurrentIndex(value.toInt());
}

void choose(QWidget *window, const Editor &e, int row)
{
    if (e.tab >= 0)
        control<QTabWidget>(window, "strpMain")->setCurrentIndex(e.tab);
    if (e.selector)
        control<QComboBox>(window, e.selector)->setCurrentIndex(row);
}

int chosen(QWidget *window, const Editor &e)
{
    return control<QComboBox>(window, e.selector)->currentIndex();
}

QString caption(QWidget *window, const Editor &e)
{
    return control<QGroupBox>(window, e.frame)->title();
}

QString marked(const QString &caption)
{
    return caption + (caption.endsWith(QLatin1Char(' ')) ? QStringLiteral("*") : QStringLiteral(" *"));
}

void apply(QWidget *window)
{
    control<QPushButton>(window, "cmdApply")->click();
}

// The window made, its record chosen and the edit made.
QWidget *edited(const Editor &e, RomDocument &document)
{
    QWidget *w = e.make(&document);
    w->show();
    choose(w, e, e.record);
    setField(w, e.field, e.value);
    return w;
}

bool holdsEdit(QWidget *window, const Editor &e)
{
    return fieldValue(window, e.field) == e.value;
}

// The questions' answers, in the order they are offered.
const QStringList kLeaving = {QStringLiteral("Apply"), QStringLiteral("Discard"), QStringLiteral("Cancel")};
const QStringList kStale = {QStringLiteral("Reload"), QStringLiteral("Overwrite"), QStringLiteral("Cancel")};

void addEditorRows()
{
    QTest::addColumn<int>("editor");
    for (int i = 0; i < int(editors().size()); ++i)
        QTest::newRow(editors()[std::size_t(i)].name) << i;
}

} // namespace

class tst_Unapplied : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void markFollowsEdits_data() { addEditorRows(); }
    void markFollowsEdits();
    void refusedTextIsAnEdit();
    void leavingAsks_data();
    void leavingAsks();
    void nothingAskedWithoutEdits_data() { addEditorRows(); }
    void nothingAskedWithoutEdits();
    void staleRecord_data();
    void staleRecord();
    void secondItemWindowAndUndo();
    void eachWindowAsksItsOwnDocument_data() { addEditorRows(); }
    void eachWindowAsksItsOwnDocument();
    void enemyTabsCountTheirOwnFields();
    void namesThatWillNotFit_data();
    void namesThatWillNotFit();
    void questionBoxKeys_data();
    void questionBoxKeys();
};

void tst_Unapplied::initTestCase()
{
    // Every edit must change what the sample holds, or "nothing was written" proves nothing.
    TestRom rom;
    for (const Editor &e : editors())
        QVERIFY2(rom.bytes(e.at, int(e.stored.size())) != e.stored, e.name);
}

void tst_Unapplied::markFollowsEdits()
{
    QFETCH(int, editor);
    const Editor &e = editors()[std::size_t(editor)];
    TestRom rom;
    std::unique_ptr<QWidget> w(e.make(&rom.document()));
    w->show();
    choose(w.get(), e, e.record);
    QCOMPARE(caption(w.get(), e), e.caption);
    QVERIFY(!w->isWindowModified());
    const QVariant original = fieldValue(w.get(), e.field);

    setField(w.get(), e.field, e.value);
    QCOMPARE(caption(w.get(), e), marked(e.caption));
    QVERIFY(w->isWindowModified());
    // No other frame of the window is marked.
    for (QGroupBox *frame : w->findChildren<QGroupBox *>()) {
        if (frame->objectName() != QLatin1String(e.frame))
            QVERIFY2(!frame->title().endsWith(QLatin1Char('*')), qPrintable(frame->objectName()));
    }

    // Put back as it was, the field holds no edit.
    setField(w.get(), e.field, original);
    QCOMPARE(caption(w.get(), e), e.caption);
    QVERIFY(!w->isWindowModified());

    // Nor once applied.
    setField(w.get(), e.field, e.value);
    apply(w.get());
    QCOMPARE(rom.messages().texts, QStringList());
    QCOMPARE(rom.bytes(e.at, int(e.stored.size())), e.stored);
    QCOMPARE(caption(w.get(), e), e.caption);
    QVERIFY(!w->isWindowModified());
}

void tst_Unapplied::refusedTextIsAnEdit()
{
    // A field that Apply would refuse as typed is an edit all the same; a number typed
    // another way ("012" for 12) is none.
    TestRom rom;
    frmItems w(&rom.document());
    w.show();
    auto *cost = control<QLineEdit>(&w, "txtCost");
    const QString original = cost->text();
    cost->setText(QStringLiteral("lots"));
    QVERIFY(w.isWindowModified());
    QVERIFY(w.hasUnappliedEdits());
    cost->setText(QStringLiteral("0") + original);
    QVERIFY(!w.isWindowModified());
    QVERIFY(!w.hasUnappliedEdits());
}

void tst_Unapplied::leavingAsks_data()
{
    QTest::addColumn<int>("editor");
    QTest::addColumn<bool>("closing"); // closing the window, or choosing another record
    QTest::addColumn<QString>("answer");
    for (int i = 0; i < int(editors().size()); ++i) {
        const Editor &e = editors()[std::size_t(i)];
        for (const bool closing : {false, true}) {
            if (!closing && !e.selector)
                continue;
            for (const char *answer : {"Apply", "Discard", "Cancel"})
                QTest::addRow("%s, %s, %s", e.name, closing ? "closing" : "another record", answer)
                    << i << closing << QString::fromLatin1(answer);
        }
    }
}

void tst_Unapplied::leavingAsks()
{
    QFETCH(int, editor);
    QFETCH(bool, closing);
    QFETCH(QString, answer);
    const Editor &e = editors()[std::size_t(editor)];
    TestRom rom;
    const QByteArray before = rom.bytes();
    std::unique_ptr<QWidget> w(edited(e, rom.document()));

    rom.messages().choice = int(kLeaving.indexOf(answer));
    if (closing)
        w->close();
    else
        choose(w.get(), e, e.other);

    QCOMPARE(rom.messages().texts.size(), 1);
    const QString question = rom.messages().texts.at(0);
    QVERIFY2(question.startsWith(e.named) &&
                 question.contains(QLatin1String("has changes that are not applied.")),
             qPrintable(question));
    // Each button with its access key; Enter applies, which keeps the work.
    QCOMPARE(withoutAccessKeys(rom.messages().buttons), kLeaving);
    QVERIFY(distinctAccessKeys(rom.messages().buttons));
    QCOMPARE(rom.messages().defaultButton, int(kLeaving.indexOf(QStringLiteral("Apply"))));
    if (e.tab == 0)
        QVERIFY2(question.contains(QLatin1String("on the Stats tab")), qPrintable(question));

    const bool leaves = answer != QLatin1String("Cancel");
    if (answer == QLatin1String("Apply")) {
        QCOMPARE(rom.bytes(e.at, int(e.stored.size())), e.stored);
    } else {
        QCOMPARE(rom.bytes(), before);
    }
    if (closing) {
        QCOMPARE(w->isVisible(), !leaves);
    } else {
        QCOMPARE(chosen(w.get(), e), leaves ? e.other : e.record);
        QCOMPARE(caption(w.get(), e), leaves ? e.caption : marked(e.caption));
    }
    if (!leaves)
        QVERIFY(holdsEdit(w.get(), e));
}

void tst_Unapplied::nothingAskedWithoutEdits()
{
    QFETCH(int, editor);
    const Editor &e = editors()[std::size_t(editor)];
    TestRom rom;
    const QByteArray before = rom.bytes();
    std::unique_ptr<QWidget> w(e.make(&rom.document()));
    w->show();
    choose(w.get(), e, e.record);
    // Changed and put back: no edit.
    const QVariant original = fieldValue(w.get(), e.field);
    setField(w.get(), e.field, e.value);
    setField(w.get(), e.field, original);
    if (e.selector) {
        choose(w.get(), e, e.other);
        QCOMPARE(chosen(w.get(), e), e.other);
    }
    w->close();
    QVERIFY(!w->isVisible());
    QCOMPARE(rom.messages().texts, QStringList());
    QCOMPARE(rom.bytes(), before);
}

void tst_Unapplied::staleRecord_data()
{
    QTest::addColumn<int>("editor");
    QTest::addColumn<bool>("outside"); // another program wrote the file, or this one did
    QTest::addColumn<QString>("answer");
    for (int i = 0; i < int(editors().size()); ++i) {
        for (const bool outside : {true, false}) {
            for (const char *answer : {"Reload", "Overwrite", "Cancel"})
                QTest::addRow("%s, %s, %s", editors()[std::size_t(i)].name,
                              outside ? "another program" : "another window", answer)
                    << i << outside << QString::fromLatin1(answer);
        }
    }
}

void tst_Unapplied::staleRecord()
{
    QFETCH(int, editor);
    QFETCH(bool, outside);
    QFETCH(QString, answer);
    const Editor &e = editors()[std::size_t(editor)];
    TestRom rom;
    std::unique_ptr<QWidget> w(edited(e, rom.document()));
    const QVariant shown = fieldValue(w.get(), e.pokedField);
    const auto old = static_cast<std::uint8_t>(rom.byte(e.poked));
    const std::uint8_t value = old == 0x71 ? 0x72 : 0x71;

    // Another byte of the record changes under the window.
    if (outside) {
        rom.poke(e.poked, {value});
    } else {
        // What any other window's Apply (or an undo) does: a step of the document.
        Patch patch;
        patch.add(e.poked, {value});
        QVERIFY(rom.document().apply(patch, QStringLiteral("Apply to it")).ok());
        // The window keeps the edits and does not show the change.
        QVERIFY(holdsEdit(w.get(), e));
        QCOMPARE(fieldValue(w.get(), e.pokedField), shown);
        QCOMPARE(caption(w.get(), e), marked(e.caption));
    }
    const QByteArray changed = rom.bytes();

    rom.messages().choice = int(kStale.indexOf(answer));
    apply(w.get());
    QCOMPARE(rom.messages().texts.size(), 1);
    const QString question = rom.messages().texts.at(0);
    QVERIFY2(question.startsWith(e.named) &&
                 question.contains(QLatin1String("was changed in the file since")),
             qPrintable(question));
    // Reload would drop the window's edits, Overwrite the file's change: Enter cancels.
    QCOMPARE(withoutAccessKeys(rom.messages().buttons), kStale);
    QVERIFY(distinctAccessKeys(rom.messages().buttons));
    QCOMPARE(rom.messages().defaultButton, int(kStale.indexOf(QStringLiteral("Cancel"))));

    if (answer == QLatin1String("Reload")) {
        QCOMPARE(rom.bytes(), changed);
        QVERIFY(!holdsEdit(w.get(), e));
        QVERIFY(fieldValue(w.get(), e.pokedField) != shown);
        QCOMPARE(caption(w.get(), e), e.caption);
    } else if (answer == QLatin1String("Overwrite")) {
        // The window's fields, as it showed them, over the record.
        QCOMPARE(rom.bytes(e.at, int(e.stored.size())), e.stored);
        QCOMPARE(rom.byte(e.poked), old);
        QCOMPARE(caption(w.get(), e), e.caption);
    } else {
        QCOMPARE(rom.bytes(), changed);
        QVERIFY(holdsEdit(w.get(), e));
        QCOMPARE(caption(w.get(), e), marked(e.caption));
    }

    // Once settled, the next Apply asks nothing.
    if (answer == QLatin1String("Cancel"))
        return;
    rom.messages().texts.clear();
    setField(w.get(), e.field, e.value);
    apply(w.get());
    QCOMPARE(rom.messages().texts, QStringList());
    QCOMPARE(rom.bytes(e.at, int(e.stored.size())), e.stored);
}

void tst_Unapplied::secondItemWindowAndUndo()
{
    TestRom rom;
    frmItems first(&rom.document());
    frmItems second(&rom.document());
    first.show();
    second.show();
    control<QComboBox>(&first, "cbItem")->setCurrentIndex(11);
    control<QComboBox>(&second, "cbItem")->setCurrentIndex(11);
    control<QLineEdit>(&first, "txtCost")->setText(QStringLiteral("4321"));

    // The second window renames the item; the first keeps its edit and its old name.
    control<QLineEdit>(&second, "txtName")->setText(QStringLiteral("Lantern"));
    apply(&second);
    QCOMPARE(rom.bytes(item(12), 25), gameText(QStringLiteral("Lantern"), 25));
    QCOMPARE(control<QLineEdit>(&first, "txtCost")->text(), QStringLiteral("4321"));
    QVERIFY(control<QLineEdit>(&first, "txtName")->text() != QLatin1String("Lantern"));

    // Cancel, then Overwrite: the first window's name goes back over the second's.
    const QString firstName = control<QLineEdit>(&first, "txtName")->text();
    apply(&first);
    QCOMPARE(rom.messages().texts.size(), 1);
    QCOMPARE(rom.bytes(item(12), 25), gameText(QStringLiteral("Lantern"), 25));
    rom.messages().choice = int(kStale.indexOf(QStringLiteral("Overwrite")));
    apply(&first);
    QCOMPARE(rom.messages().texts.size(), 2);
    QCOMPARE(rom.bytes(item(12), 25), gameText(firstName, 25));
    QCOMPARE(rom.bytes(item(12) + 26, 2), bytes({0xE1, 0x10}));

    // An undo under an edit is a change like any other: Reload shows the record undone.
    control<QLineEdit>(&first, "txtCost")->setText(QStringLiteral("7"));
    QVERIFY(rom.document().undo().ok());
    QCOMPARE(control<QLineEdit>(&first, "txtCost")->text(), QStringLiteral("7"));
    const QByteArray undone = rom.bytes();
    rom.messages().choice = int(kStale.indexOf(QStringLiteral("Reload")));
    apply(&first);
    QCOMPARE(rom.messages().texts.size(), 3);
    QCOMPARE(rom.bytes(), undone);
    QCOMPARE(control<QLineEdit>(&first, "txtName")->text(), QStringLiteral("Lantern"));
}

void tst_Unapplied::eachWindowAsksItsOwnDocument()
{
    // Two images, the one made last closed: the window of the open one writes to it, and
    // the window of the closed one says that no ROM is open.
    QFETCH(int, editor);
    const Editor &e = editors()[std::size_t(editor)];
    TestRom rom;
    TestRom closed(2);
    closed.rom().close();
    UserMessages::Recorder &messages = closed.messages(); // the fixture made last records them
    std::unique_ptr<QWidget> w(edited(e, rom.document()));
    apply(w.get());
    QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join('\n')));
    QCOMPARE(rom.bytes(e.at, int(e.stored.size())), e.stored);

    std::unique_ptr<QWidget> other(e.make(&closed.document()));
    messages.texts.clear();
    apply(other.get());
    QVERIFY(!messages.texts.isEmpty());
    QVERIFY2(messages.texts.last().startsWith(QLatin1String("No ROM is open.")),
             qPrintable(messages.texts.last()));
}

void tst_Unapplied::enemyTabsCountTheirOwnFields()
{
    // Another window writes the Stats of enemy 4; the Gfx / Sound tab that shows enemy 4
    // with an edit is not stale by it, and its Apply leaves the other window's change.
    TestRom rom;
    frmEnemies first(&rom.document());
    frmEnemies second(&rom.document());
    first.show();
    control<QTabWidget>(&first, "strpMain")->setCurrentIndex(2);
    control<QComboBox>(&first, "cbGfxEnemies")->setCurrentIndex(4);
    control<QLineEdit>(&first, "txtMovement")->setText(QStringLiteral("9"));
    control<QComboBox>(&second, "cbEnemy")->setCurrentIndex(4);
    control<QLineEdit>(&second, "txtHP")->setText(QStringLiteral("1234"));
    apply(&second);
    apply(&first);
    QCOMPARE(rom.messages().texts, QStringList());
    QCOMPARE(rom.bytes(enemy(4) + 33, 2), bytes({0xD2, 0x04}));
    QCOMPARE(rom.bytes(enemy(4) + 43, 1), bytes({9}));

    // Both tabs' edits are asked about together when the window closes.
    control<QLineEdit>(&first, "txtMovement")->setText(QStringLiteral("10"));
    control<QTabWidget>(&first, "strpMain")->setCurrentIndex(0);
    control<QLineEdit>(&first, "txtPP")->setText(QStringLiteral("55"));
    QCOMPARE(first.unappliedRecords().size(), 2);
    rom.messages().choice = int(kLeaving.indexOf(QStringLiteral("Apply")));
    first.close();
    QVERIFY(!first.isVisible());
    QCOMPARE(rom.messages().texts.size(), 1);
    QVERIFY2(rom.messages().texts.at(0).contains(QLatin1String("on the Stats tab")) &&
                 rom.messages().texts.at(0).contains(QLatin1String("on the Gfx / Sound tab")),
             qPrintable(rom.messages().texts.at(0)));
    QCOMPARE(rom.bytes(enemy(4) + 43, 1), bytes({10}));
    QCOMPARE(rom.bytes(enemy(0) + 35, 2), bytes({55, 0}));
}

void tst_Unapplied::namesThatWillNotFit_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("agree");
    for (const char *window : {"items", "enemies", "PSI names"}) {
        QTest::addRow("%s, agreed", window) << QString::fromLatin1(window) << true;
        QTest::addRow("%s, not agreed", window) << QString::fromLatin1(window) << false;
    }
}

void tst_Unapplied::namesThatWillNotFit()
{
    QFETCH(QString, window);
    QFETCH(bool, agree);
    TestRom rom;
    std::unique_ptr<QWidget> w;
    const char *boxName = "txtName";
    std::uint32_t at = 0;
    if (window == QLatin1String("items")) {
        w.reset(new frmItems(&rom.document()));
        control<QComboBox>(w.get(), "cbItem")->setCurrentIndex(11);
        at = item(12);
    } else if (window == QLatin1String("enemies")) {
        w.reset(new frmEnemies(&rom.document()));
        control<QComboBox>(w.get(), "cbEnemy")->setCurrentIndex(4);
        at = enemy(4) + 1;
    } else {
        w.reset(new frmPSINames(&rom.document()));
        boxName = "txtNames(3)";
        at = static_cast<std::uint32_t>(PsiNameTable::slotOffset(3));
    }
    w->show();
    auto *box = control<QLineEdit>(w.get(), boxName);

    // The box takes the 25 characters the record holds, a stand-in counting as one.
    box->clear();
    QTest::keyClicks(box, QStringLiteral("Abcdefghijklmnopqrstuvwxyz1234"));
    QCOMPARE(box->text(), QStringLiteral("Abcdefghijklmnopqrstuvwxy"));
    box->clear();
    QTest::keyClicks(box, QStringLiteral("Abcdefghijklmnopqrstuvw\\x5fXZ"));
    QCOMPARE(box->text(), QStringLiteral("Abcdefghijklmnopqrstuvw\\x5fX"));
    box->clear();
    box->insert(QStringLiteral("\\x00Abcdefghijklmnopqrstuvwxyz")); // pasted
    QCOMPARE(box->text(), QStringLiteral("\\x00Abcdefghijklmnopqrstuvwx"));

    // The box lets a stand-in being typed end the name ("\\x4", one place so far); left
    // unfinished it is three characters, and the name, longer than its field, is refused
    // whole, naming the field: nothing is written, and it is never cut to fit.
    box->setText(QStringLiteral("Abcdefghijklmnopqrstuvwx\\x4"));
    QCOMPARE(box->text(), QStringLiteral("Abcdefghijklmnopqrstuvwx\\x4"));
    const QByteArray unchanged = rom.bytes();
    apply(w.get());
    QCOMPARE(rom.messages().texts.size(), 1);
    const QString caption =
        window == QLatin1String("PSI names") ? QStringLiteral("PSI name 3:") : QStringLiteral("Name:");
    QVERIFY2(
        rom.messages().texts.at(0).startsWith(caption + QStringLiteral(" enter at most 25 characters")) &&
            rom.messages().texts.at(0).contains(QStringLiteral("this name has 26")),
        qPrintable(rom.messages().texts.at(0)));
    QCOMPARE(rom.bytes(), unchanged);
    rom.messages().texts.clear();
    // Finished, the stand-in is the field's 25th byte, and nothing is asked.
    box->setText(QStringLiteral("Abcdefghijklmnopqrstuvwx\\x04"));
    apply(w.get());
    QCOMPARE(rom.messages().texts, QStringList());
    QCOMPARE(rom.bytes(at + 23, 2), QByteArray("\xA8\x04", 2));

    // A backslash that starts no stand-in is no game character either.
    const QString typed = QStringLiteral("Café \\x5F#1\\");
    box->setText(typed);
    const QByteArray before = rom.bytes();
    rom.messages().answer = agree;
    apply(w.get());
    QCOMPARE(rom.messages().texts.size(), 1);
    const QString question = rom.messages().texts.at(0);
    QVERIFY2(question.contains(QStringLiteral("\"Café \\x5F#1\\\"")) &&
                 question.contains(QStringLiteral("\"é\" and \"\\\"")),
             qPrintable(question));
    if (agree) {
        QCOMPARE(rom.bytes(at, 25), QByteArray("\x73\x91\x96\x50\x5F\x8F\x61") + QByteArray(18, '\0'));
    } else {
        QCOMPARE(rom.bytes(), before);
        QCOMPARE(box->text(), typed);
        QVERIFY(w->isWindowModified());
    }
}

void tst_Unapplied::questionBoxKeys_data()
{
    QTest::addColumn<int>("key"); // pressed in the box, with Alt when it is a letter
    QTest::addColumn<int>("answer");
    QTest::newRow("Enter: the default") << int(Qt::Key_Return) << 2;
    QTest::newRow("Escape: the last") << int(Qt::Key_Escape) << 2;
    QTest::newRow("Alt+O: the access key") << int(Qt::Key_O) << 1;
    QTest::newRow("Alt+R") << int(Qt::Key_R) << 0;
}

// The box a question is shown in has the buttons as given, the default and Escape where
// they were asked for, and the access keys work.
void tst_Unapplied::questionBoxKeys()
{
    QFETCH(int, key);
    QFETCH(int, answer);
    UserMessages::setRecorder(nullptr);
    QStringList shown;
    QString defaultButton;
    QTimer poll;
    int ticks = 0;
    bool timedOut = false;
    // An access key works in the active window only: the key goes once the box is active
    // (again at the next tick, should a busy machine have let it go by). A box that never
    // becomes active is asked to, and after ten seconds closed, so the test fails instead
    // of waiting for ever.
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (shown.isEmpty()) {
            for (QAbstractButton *button : box->buttons())
                shown << button->text();
            defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        }
        if (++ticks > 1000) {
            timedOut = true;
            box->done(-1);
            return;
        }
        if (QApplication::activeWindow() != box) {
            box->activateWindow();
            return;
        }
        const bool letter = key >= Qt::Key_A && key <= Qt::Key_Z;
        QTest::keyClick(box, Qt::Key(key), letter ? Qt::AltModifier : Qt::NoModifier);
    });
    poll.start(10);
    const int chosen = UserMessages::choose(nullptr, QStringLiteral("Apply Changes"), QStringLiteral("Stale"),
                                            {"&Reload", "&Overwrite", "&Cancel"}, 2);
    QVERIFY2(!timedOut, "the question never became the active window");
    QCOMPARE(chosen, answer);
    shown.sort();
    QCOMPARE(shown, (QStringList{"&Cancel", "&Overwrite", "&Reload"}));
    QCOMPARE(defaultButton, QStringLiteral("&Cancel"));
}

QTEST_DESIGN_FONT_MAIN(tst_Unapplied)
#include "tst_unapplied.moc"
