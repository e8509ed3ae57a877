// Every field of every kind a record window shows, held against its row: the window's control
// for the field is of the row's kind, captioned and tooltipped from it, sits on the row's tab,
// takes the row's range and nothing past it (refused in the record rules' words, nothing
// written); the tables have a column for it that gives this field; the change list names it
// by its caption (and its tab). A row changed shows here at once.
#include "editors/frmEnemies.h"
#include "editors/frmItems.h"
#include "editors/frmPSINames.h"
#include "editors/frmStore.h"
#include "records/kinds/FieldLists.h"
#include "records/kinds/PsiNameTable.h"
#include "records/kinds/RecordKinds.h"
#include "records/kinds/RecordRules.h"
#include "records/patches/ChangeList.h"
#include "records/tables/RecordTable.h"
#include "tests/fixtures/DesignFont.h"
#include "tests/fixtures/TestRom.h"
#include "ui/FieldTips.h"
#include "ui/RecordForm.h"
#include "ui/ValueComboBox.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <memory>

namespace
{

using Kind = RecordField::Kind;
using Rule = RecordField::Rule;

// A window and what it shows: the rows its controls are made from, the kind its records are,
// how its tooltips name the record, and the record the test shows in it.
struct Window {
    const char *key;
    const FieldTable *rows;
    const RecordKind *kind;
    const char *record; // as the tooltips name it
    int number;         // the record shown
};

const Window kWindows[] = {
    {"enemies", &EnemyRecord::kFields, &RecordKinds::enemies, "Enemy record", 5},
    {"items", &ItemFields::kAll, &RecordKinds::items, "Item record", 5},
    {"stores", &mdStore::kSlots, &RecordKinds::stores, "Store record", 3},
    // The PSI window shows the whole table as one record of seventeen names.
    {"psi", &kPsiSlots, &RecordKinds::psiNames, "PSI name table", 0},
};

const Window &windowOf(const QString &key)
{
    for (const Window &w : kWindows) {
        if (key == QLatin1String(w.key))
            return w;
    }
    return kWindows[0];
}

std::unique_ptr<QWidget> makeWindow(const QString &key, RomDocument *document)
{
    if (key == QLatin1String("enemies"))
        return std::make_unique<frmEnemies>(document);
    if (key == QLatin1String("items"))
        return std::make_unique<frmItems>(document);
    if (key == QLatin1String("stores"))
        return std::make_unique<frmStore>(document);
    return std::make_unique<frmPSINames>(document);
}

// The file offset of the bytes the window's rows count from.
long recordOffset(const Window &w)
{
    return w.kind == &RecordKinds::psiNames ? w.kind->tableOffset : w.kind->offsetOf(w.number);
}

// The field's value as the file holds it now.
std::int64_t stored(TestRom &rom, const Window &w, const RecordField &field)
{
    const QByteArray bytes =
        rom.bytes(static_cast<std::uint32_t>(recordOffset(w)), field.offset + field.width);
    return RecordRules::value(field, reinterpret_cast<const std::uint8_t *>(bytes.constData()));
}

void apply(QWidget &window)
{
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdApply")), Qt::LeftButton);
}

} // namespace

class FieldRowsTest : public QObject
{
    Q_OBJECT

private slots:
    void everyFieldAsItsRowSays_data();
    void everyFieldAsItsRowSays();
};

void FieldRowsTest::everyFieldAsItsRowSays_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("field");
    for (const Window &w : kWindows) {
        for (const RecordField &field : *w.rows)
            QTest::addRow("%s %s", w.key, field.id)
                << QString::fromLatin1(w.key) << QString::fromLatin1(field.id);
    }
}

void FieldRowsTest::everyFieldAsItsRowSays()
{
    QFETCH(QString, window);
    QFETCH(QString, field);
    const Window &w = windowOf(window);
    const RecordField &row = *w.rows->find(field.toStdString());
    TestRom rom;
    const std::unique_ptr<QWidget> shown = makeWindow(window, &rom.document());
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));

    // The record on the field's tab.
    QWidget *frame = shown.get();
    if (w.kind == &RecordKinds::enemies) {
        shown->findChild<QTabWidget *>(QStringLiteral("strpMain"))->setCurrentIndex(row.group);
        frame = shown->findChild<QGroupBox *>(QStringLiteral("frameMain(%1)").arg(row.group));
        QVERIFY(frame);
        QVERIFY2(QString::fromLatin1(w.kind->groupName(row.group)) ==
                     shown->findChild<QTabWidget *>(QStringLiteral("strpMain"))->tabText(row.group),
                 "the tab is named as the kind names the field's group");
        frame->findChildren<QComboBox *>().first()->setCurrentIndex(w.number);
    } else if (w.kind == &RecordKinds::items) {
        shown->findChild<QComboBox *>(QStringLiteral("cbItem"))->setCurrentIndex(w.number - 1);
    } else if (w.kind == &RecordKinds::stores) {
        shown->findChild<QComboBox *>(QStringLiteral("cmbstores"))->setCurrentIndex(w.number);
    }

    // One control for the field, on its tab.
    QList<QWidget *> controls;
    for (QWidget *each : shown->findChildren<QWidget *>()) {
        if (each->property(RecordForm::kFieldProperty).toString() == field)
            controls << each;
    }
    QCOMPARE(controls.size(), 1);
    QWidget *control = controls.first();
    QVERIFY2(frame == shown.get() || frame->isAncestorOf(control), "the control lies on the field's tab");

    // The control of the row's kind, captioned by its caption.
    const QString caption = QString::fromLatin1(row.caption);
    QLabel *label = nullptr;
    for (QLabel *each : shown->findChildren<QLabel *>()) {
        if (each->buddy() == control)
            label = each;
    }
    QString tip = QString::fromStdString(FieldLayout::where(w.record, row));
    if (row.kind == Kind::Check || row.rule == Rule::TheFlag) {
        auto *box = qobject_cast<QCheckBox *>(control);
        QVERIFY(box);
        QCOMPARE(box->text(), caption);
    } else if (row.kind == Kind::Row) {
        QVERIFY(qobject_cast<ValueComboBox *>(control));
    } else {
        QVERIFY(qobject_cast<QLineEdit *>(control));
    }
    if (w.kind == &RecordKinds::stores) {
        QVERIFY(!label); // the store window has no labels: the tooltip names the slot
        tip += QStringLiteral(" (%1)").arg(caption.left(1).toLower() + caption.mid(1));
    } else if (w.kind == &RecordKinds::psiNames) {
        QVERIFY(!label); // a heading above the boxes says what they hold
    } else if (!qobject_cast<QCheckBox *>(control)) {
        QVERIFY(label);
        QCOMPARE(label->text(), caption);
    }
    QCOMPARE(FieldTips::where(control), tip);

    // The range: the row's smallest and largest are written as typed or chosen; one past
    // the largest is refused in the record rules' words, and nothing is written.
    const QByteArray before = rom.bytes();
    if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        if (row.kind == Kind::Number) {
            const std::int64_t largest = RecordRules::largest(row);
            Refusal expected;
            const std::string past = std::to_string(largest + 1);
            QVERIFY(!RecordRules::parse(row, past, expected));
            edit->setText(QString::fromStdString(past));
            apply(*shown);
            QCOMPARE(rom.messages().texts, QStringList{QString::fromStdString(expected.message)});
            QVERIFY(rom.bytes() == before);
            rom.messages().texts.clear();
            for (const std::int64_t value : {RecordRules::smallest(row), largest}) {
                edit->setText(QString::number(value));
                apply(*shown);
                QCOMPARE(rom.messages().texts, QStringList());
                QCOMPARE(stored(rom, w, row), value);
                QCOMPARE(edit->text(), QString::number(value));
            }
        } else if (row.kind == Kind::Address) {
            Refusal expected;
            QVERIFY(!RecordRules::parse(row, "C5000", expected));
            edit->setText(QStringLiteral("C5000"));
            apply(*shown);
            QCOMPARE(rom.messages().texts, QStringList{QString::fromStdString(expected.message)});
            QVERIFY(rom.bytes() == before);
            rom.messages().texts.clear();
            edit->setText(QStringLiteral("FFFFFF"));
            apply(*shown);
            QCOMPARE(stored(rom, w, row), 0xFFFFFF);
        } else {
            // A name as long as its field fills it.
            const QString full(row.width, QLatin1Char('A'));
            edit->setText(full);
            apply(*shown);
            QCOMPARE(rom.messages().texts, QStringList());
            QCOMPARE(rom.bytes(static_cast<std::uint32_t>(recordOffset(w) + row.offset), row.width),
                     QByteArray(row.width, char('A' + 0x30)));
        }
    } else if (auto *list = qobject_cast<ValueComboBox *>(control)) {
        // A fixed list has the labels the row names; the others are the image's names.
        if (const std::vector<std::string> *labels = FieldLists::labels(row.list))
            QCOMPARE(list->rows(), static_cast<int>(labels->size()));
        else if (row.list == FieldList::Item)
            QCOMPARE(list->rows(), ItemRecord::kLastItem + 1);
        else if (row.list == FieldList::StoreGoods)
            QCOMPARE(list->rows(), 256);
        QVERIFY(list->rows() > 0);
        // An argument byte is its row + 1.
        const bool argument = row.rule == Rule::ArgumentOf;
        const int last = static_cast<int>(
            std::min<std::int64_t>(list->rows() - 1, RecordRules::largest(row) - (argument ? 1 : 0)));
        list->setCurrentIndex(last);
        apply(*shown);
        QCOMPARE(rom.messages().texts, QStringList());
        QCOMPARE(stored(rom, w, row), last + (argument ? 1 : 0));
        if (argument && list->rows() > RecordRules::largest(row)) {
            list->setCurrentIndex(static_cast<int>(RecordRules::largest(row)));
            const QByteArray now = rom.bytes();
            apply(*shown);
            QCOMPARE(rom.messages().texts,
                     QStringList{QString::fromStdString(
                         RecordRules::outOfRange(row, RecordRules::largest(row) + 1).message)});
            QVERIFY(rom.bytes() == now);
        }
    } else if (auto *box = qobject_cast<QCheckBox *>(control)) {
        const std::int64_t was = stored(rom, w, row);
        box->click();
        apply(*shown);
        QCOMPARE(rom.messages().texts, QStringList());
        QCOMPARE(stored(rom, w, row), box->isChecked() ? 1 : 0);
        QVERIFY(stored(rom, w, row) != was);
    }

    // The tables: the column of the field's id gives this field (the PSI table's records
    // are the slots, each of one name).
    const RecordTable table(*w.kind);
    const std::string column = w.kind == &RecordKinds::psiNames ? "name" : row.id;
    const int at = table.columnNamed(column);
    QVERIFY2(at >= 0, column.c_str());
    QCOMPARE(table.columns()[static_cast<std::size_t>(at)].field,
             w.kind == &RecordKinds::psiNames ? w.kind->fields.find("name") : &row);

    // The change list names the field by its caption, after its tab on the enemy window.
    const long first = recordOffset(w) + row.offset;
    const std::uint8_t byte = rom.byte(static_cast<std::uint32_t>(first));
    Patch change;
    change.add(static_cast<std::uint32_t>(first),
               {static_cast<std::uint8_t>(byte ^ (row.kind == Kind::Check ? row.mask : 1))});
    const ChangeList list =
        ChangeList::ofPatch(rom.document().reader(), static_cast<long>(rom.bytes().size()), change);
    QCOMPARE(list.lines.size(), std::size_t{1});
    const QString line = QString::fromStdString(list.lines.front());
    if (w.kind == &RecordKinds::psiNames) {
        QCOMPARE(line, QStringLiteral("PSI name %1").arg(row.offset / row.width));
    } else {
        const QString named = QString::fromStdString(FieldLayout::shortCaption(row));
        const QString tab = w.kind->groupName(row.group)
                                ? QString::fromLatin1(w.kind->groupName(row.group)) + QStringLiteral(" tab: ")
                                : QStringLiteral(": ");
        QVERIFY2(line.contains(tab + named), qPrintable(line));
    }
}

QTEST_DESIGN_FONT_MAIN(FieldRowsTest)
#include "tst_fieldrows.moc"
