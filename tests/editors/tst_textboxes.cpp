// The boxes that show the text behind the enemy window's and the item window's text
// addresses: where they stand, how they follow their fields, and the fourth address byte.
#include "editors/frmEnemies.h"
#include "editors/frmItems.h"
#include "records/kinds/EnemyRecord.h"
#include "records/kinds/ItemRecord.h"
#include "tests/editors/WindowLayout.h"
#include "tests/fixtures/TestRom.h"
#include "ui/FieldTips.h"
#include "ui/ScriptView.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

namespace
{

template <class T> T *control(QWidget &window, const char *name)
{
    T *found = window.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// Made-up blocks at $C10000 and $C10100 (file 0x10200 and 0x10300 of a headered image).
void pokeScript(TestRom &rom)
{
    rom.poke(0x10200,
             {0x71, 0x92, 0x00, 0x93, 0x10, 0x1E, 0x08, 0x00, 0x01, 0xC1, 0x00, 0x02}); // Ab, c, pause, call
    rom.poke(0x10300, {0x77, 0x95, 0x9C, 0x9C, 0x02});                                  // "Gell"
}

QString shown(QWidget &w, const char *name)
{
    return control<ScriptView>(w, name)->toPlainText();
}

// A control's place in the frame's coordinates, whatever its parent.
QRect inFrame(QWidget *widget, QWidget *frame)
{
    return QRect(frame->mapFrom(widget->window(), widget->mapTo(widget->window(), QPoint(0, 0))),
                 widget->size());
}

} // namespace

class tst_TextBoxes : public QObject
{
    Q_OBJECT

private slots:
    void enemyBoxesStandRightOfTheirRows();
    void enemyBoxesFollowTheirFields();
    void itemBoxFollowsItsField();
    void linksAreFollowed();
};

void tst_TextBoxes::enemyBoxesStandRightOfTheirRows()
{
    TestRom rom;
    frmEnemies w(&rom.document());
    w.show();
    control<QTabWidget>(w, "strpMain")->setCurrentIndex(1);
    QWidget *frame = control<QGroupBox>(w, "frameMain(1)");
    const QRect start = control<ScriptView>(w, "txtStartTextDecoded")->geometry();
    const QRect death = control<ScriptView>(w, "txtDeathTextDecoded")->geometry();
    const QRect startField = control<QLineEdit>(w, "txtStartText")->geometry();
    const QRect maxCall = control<QLineEdit>(w, "txtMaxCall")->geometry();
    const QRect argument = control<QComboBox>(w, "cbArg4")->geometry();
    const QRect applyButton = inFrame(control<QPushButton>(w, "cmdApply"), frame);

    // Start Text's box first, both right of the three rows and over their height, up to the
    // frame's right edge (as far as the argument lists reach) and above Apply.
    QVERIFY(start.left() > startField.right());
    QVERIFY(death.left() > start.right());
    QCOMPARE(start.top(), startField.top());
    QCOMPARE(death.top(), startField.top());
    QCOMPARE(start.bottom(), maxCall.bottom());
    QCOMPARE(death.bottom(), maxCall.bottom());
    QVERIFY(death.right() >= argument.right());
    QVERIFY(death.bottom() < applyButton.top());
    QCOMPARE(control<ScriptView>(w, "txtStartTextDecoded")->lineWrapMode(), QTextEdit::WidgetWidth);
    QVERIFY(control<ScriptView>(w, "txtStartTextDecoded")->isReadOnly());
    // That they overlap nothing else is the enemy window's layout test.
}

void tst_TextBoxes::enemyBoxesFollowTheirFields()
{
    TestRom rom;
    pokeScript(rom);
    const long record = EnemyRecord::offsetOf(3);
    rom.poke(static_cast<std::uint32_t>(record + 45), {0x00, 0x00, 0xC1, 0x00, 0x00, 0x01, 0xC1, 0x07});
    frmEnemies w(&rom.document());
    w.show();
    control<QTabWidget>(w, "strpMain")->setCurrentIndex(1);
    control<QComboBox>(w, "cbActEnemy")->setCurrentIndex(3);

    QCOMPARE(shown(w, "txtStartTextDecoded"), QStringLiteral("Ab\nc[pause 30][call $C10100]"));
    // Death Text's fourth byte (52) is 7: no text, and the field's tooltip says what it holds.
    QCOMPARE(shown(w, "txtDeathTextDecoded"), QStringLiteral("not a text address"));
    auto *death = control<QLineEdit>(w, "txtDeathText");
    QVERIFY2(death->toolTip().contains(QLatin1String("enemy record byte 52")) &&
                 death->toolTip().contains(QLatin1String("holds 7")),
             qPrintable(death->toolTip()));
    QVERIFY(!control<QLineEdit>(w, "txtStartText")->toolTip().contains(QLatin1String("fourth")));

    // The box follows what is typed.
    auto *start = control<QLineEdit>(w, "txtStartText");
    start->setText(QStringLiteral("C1010"));
    QCOMPARE(shown(w, "txtStartTextDecoded"), QStringLiteral("not a text address"));
    start->setText(QStringLiteral("C10100"));
    QCOMPARE(shown(w, "txtStartTextDecoded"), QStringLiteral("Gell"));
    start->setText(QStringLiteral("C10003"));
    QCOMPARE(shown(w, "txtStartTextDecoded"), QStringLiteral("c[pause 30][call $C10100]"));

    // An Apply writes the three bytes shown; the fourth bytes stay as they are.
    death->setText(QStringLiteral("C10100"));
    control<QPushButton>(w, "cmdApply")->click();
    QCOMPARE(rom.bytes(static_cast<std::uint32_t>(record + 45), 8),
             QByteArray("\x03\x00\xC1\x00\x00\x01\xC1\x07", 8));
    QCOMPARE(shown(w, "txtDeathTextDecoded"), QStringLiteral("not a text address"));
}

void tst_TextBoxes::itemBoxFollowsItsField()
{
    TestRom rom;
    pokeScript(rom);
    const auto at = [](int item, int byte) {
        return static_cast<std::uint32_t>(ItemRecord::offset(item) + byte);
    };
    rom.poke(at(7, 35), {0x00, 0x00, 0xC1, 0x00});
    rom.poke(at(8, 35), {0x00, 0x00, 0xC1, 0x80});
    frmItems w(&rom.document());
    w.show();
    auto *list = control<QComboBox>(w, "cbItem");
    auto *help = control<QLineEdit>(w, "txtHelp");

    list->setCurrentIndex(6);
    QCOMPARE(shown(w, "txtHelpDecoded"), QStringLiteral("Ab\nc[pause 30][call $C10100]"));
    QVERIFY(!help->toolTip().contains(QLatin1String("fourth")));
    list->setCurrentIndex(7);
    QCOMPARE(shown(w, "txtHelpDecoded"), QStringLiteral("not a text address"));
    QVERIFY2(help->toolTip().contains(QLatin1String("item record byte 38")) &&
                 help->toolTip().contains(QLatin1String("holds 128")),
             qPrintable(help->toolTip()));
    help->setText(QStringLiteral("C10100"));
    QCOMPARE(shown(w, "txtHelpDecoded"), QStringLiteral("not a text address"));
    control<QPushButton>(w, "cmdApply")->click();
    QCOMPARE(rom.bytes(at(8, 35), 4), QByteArray("\x00\x01\xC1\x80", 4));
    list->setCurrentIndex(6);
    help->setText(QStringLiteral("C10100"));
    QCOMPARE(shown(w, "txtHelpDecoded"), QStringLiteral("Gell"));

    // The box lies under the frame beside Apply, inside the window, and covers nothing.
    QWidget *page = control<QGroupBox>(w, "frameItem")->parentWidget();
    const QRect box = control<ScriptView>(w, "txtHelpDecoded")->geometry();
    QVERIFY(box.top() > control<QGroupBox>(w, "frameItem")->geometry().bottom());
    QVERIFY(box.right() < control<QPushButton>(w, "cmdApply")->geometry().left());
    QVERIFY(page->rect().contains(box));
    QCOMPARE(layoutFaults(&w), QStringList());
}

// A click on an address shows the block there, with a way back to the field's own.
void tst_TextBoxes::linksAreFollowed()
{
    TestRom rom;
    pokeScript(rom);
    rom.poke(static_cast<std::uint32_t>(ItemRecord::offset(7) + 35), {0x00, 0x00, 0xC1, 0x00});
    frmItems w(&rom.document());
    w.show();
    control<QComboBox>(w, "cbItem")->setCurrentIndex(6);
    auto *view = control<ScriptView>(w, "txtHelpDecoded");
    QVERIFY(view->toHtml().contains(QLatin1String("href=\"12648704\""))); // $C10100
    emit view->anchorClicked(QUrl(QStringLiteral("12648704")));
    QCOMPARE(view->toPlainText(), QStringLiteral("$C10100  back\nGell"));
    QCOMPARE(view->shownAddress(), std::optional<std::uint32_t>(0xC10100));
    QCOMPARE(view->fieldAddress(), std::optional<std::uint32_t>(0xC10000));
    emit view->anchorClicked(QUrl(QStringLiteral("back")));
    QCOMPARE(view->toPlainText(), QStringLiteral("Ab\nc[pause 30][call $C10100]"));
}

QTEST_MAIN(tst_TextBoxes)
#include "tst_textboxes.moc"
