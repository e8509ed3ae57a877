#include "editors/frmItems.h"

#include "records/kinds/FieldLayout.h"
#include "records/kinds/ItemRecord.h"
#include "records/kinds/RecordKinds.h"
#include "ui/ButtonHeight.h"
#include "ui/ScriptView.h"
#include "ui/Twips.h"
#include "ui/TypeToFind.h"
#include "ui/UserMessages.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringList>
#include <QTabWidget>
#include <algorithm>

namespace
{

constexpr int kWidth = 563;
constexpr int kHeight = 424 + 50; // and the help text's box below the frame

// A row of the item list: the item number, as the enemy lists show record numbers, and the
// name the file holds ("012: Candle 1").
QString itemRow(int item, const ByteReader &rom)
{
    return QString::fromStdString(ItemRecord::readListRow(item, rom));
}

void addLabel(QWidget *parent, const char *name, const QString &text, int x, int y, int width, QWidget *buddy)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    placePixels(label, x, y, width, 24);
    label->setBuddy(buddy);
}

constexpr const FieldTable &kFields = ItemFields::kAll;
constexpr const RecordField &kHelp = kFields["help_text_address"];
// The byte after the help text's address, which the game reads as its fourth.
constexpr int kHelpFourth = kHelp.offset + kHelp.width;

} // namespace

frmItems::frmItems(RomDocument *document, QWidget *parent)
    : QWidget(parent), RecordWindow(this, document, QStringLiteral("the item window")),
      m_form(RecordKinds::items, RecordForm::Units::Pixels)
{
    constexpr int frameWidth = kWidth - 20;
    const Frame frame =
        frameWindow(this, QStringLiteral("frmItems"), QStringLiteral("Item Editing"), QSize(kWidth, kHeight),
                    QStringLiteral("Stats"), QStringLiteral("frameItem"), QStringLiteral("Item Stats: "),
                    QRect(8, 6, frameWidth, 338));
    m_strpMain = frame.tabs;
    m_frameItem = frame.frame;
    QWidget *page = frame.page;

    // A column of labels with their fields to the right; the three wide fields first, then
    // after a gap the numbers, beside which stand the two frames of check boxes.
    constexpr int labelX = 14;
    constexpr int labelWidth = 132;
    constexpr int fieldX = labelX + labelWidth + 6;
    constexpr int wideWidth = frameWidth - fieldX - 16;
    constexpr int numberWidth = 96;

    m_cbItem = new QComboBox(m_frameItem);
    m_cbItem->setObjectName(QStringLiteral("cbItem"));
    placePixels(m_cbItem, fieldX, 26, wideWidth, 24);
    TypeToFind::install(m_cbItem);
    addLabel(m_frameItem, "lblItem", QStringLiteral("Item: "), labelX, 26, labelWidth, m_cbItem);

    // Each field's control with its caption to the left, top to bottom.
    constexpr int numbersTop = 130;
    constexpr int step = 28;
    const auto row = [&](const RecordField &field, const char *name, const char *label, int y, int width) {
        return RecordForm::Place{&field, name, fieldX, y, width, 24, labelX, labelWidth, label};
    };
    m_form.add(
        m_frameItem,
        {
            row(kFields["name"], "txtName", "lblName", 56, wideWidth),
            row(kFields["effect"], "cbEffect", "lblEffect", 86, wideWidth),
            row(kFields["cost"], "txtCost", "lblCost", numbersTop, numberWidth),
            row(kFields["type"], "txtType", "lblType", numbersTop + step, numberWidth),
            row(kFields["strength"], "txtStrength", "lblStrength", numbersTop + 2 * step, numberWidth),
            row(kFields["extra_power"], "txtPower", "lblPower", numbersTop + 3 * step, numberWidth),
            row(kFields["ep_increase"], "txtEP", "lblEP", numbersTop + 4 * step, numberWidth),
            row(kFields["special"], "txtSpecial", "lblSpecial", numbersTop + 5 * step, numberWidth),
            row(kFields["help_text_address"], "txtHelp", "lblHelp", numbersTop + 6 * step, numberWidth),
        });

    // frameWidth: the frame's width at the design font.
    const auto check = [](const RecordField &field, const char *name, int frameWidth, int y) {
        return RecordForm::Place{&field, name, 12, y,       frameWidth - 20,
                                 22,     0,    0,  nullptr, RecordForm::Caption::OnControl};
    };
    constexpr int whoX = fieldX + numberWidth + 20;
    m_frameWho = new QGroupBox(QStringLiteral(" Who can use?"), m_frameItem);
    m_frameWho->setObjectName(QStringLiteral("frameWho"));
    constexpr int whoWidth = 130;
    placePixels(m_frameWho, whoX, numbersTop - 4, whoWidth, 128);
    m_form.add(m_frameWho, {
                               check(kFields["ness"], "chkNess", whoWidth, 24),
                               check(kFields["paula"], "chkPaula", whoWidth, 48),
                               check(kFields["jeff"], "chkJeff", whoWidth, 72),
                               check(kFields["poo"], "chkPoo", whoWidth, 96),
                           });

    m_frameMisc = new QGroupBox(QStringLiteral("Misc. Options"), m_frameItem);
    m_frameMisc->setObjectName(QStringLiteral("frameMisc"));
    constexpr int miscWidth = frameWidth - (whoX + whoWidth + 12) - 16;
    placePixels(m_frameMisc, whoX + whoWidth + 12, numbersTop - 4, miscWidth, 104);
    m_form.add(m_frameMisc, {
                                check(kFields["permanent"], "chkPerm", miscWidth, 24),
                                check(kFields["chicken"], "chkChicken", miscWidth, 48),
                                check(kFields["infinite_use"], "chkInfinate", miscWidth, 72),
                            });

    m_cmdApply = applyButton(page, 8 + frameWidth - 120, 352);

    // The help text the address leads to, below the frame beside its Apply button.
    m_helpText = new ScriptView(m_document, page);
    m_helpText->setObjectName(QStringLiteral("txtHelpDecoded"));
    placePixels(m_helpText, 8, 352, frameWidth - 128, 76);
    m_helpText->watch(qobject_cast<QLineEdit *>(m_form.control(kHelp.id)),
                      QStringLiteral("item record byte %1").arg(kHelpFourth));

    // Setting the item list's index raises the same event as a user's choice does.
    connect(m_cbItem, &QComboBox::currentIndexChanged, this, &frmItems::cbItem_Click);
    connect(m_cmdApply, &QPushButton::clicked, this, &frmItems::cmdApply_Click);
    if (m_document)
        connect(m_document, &RomDocument::changed, this, &frmItems::documentChanged);

    trackEdits(0, m_frameItem, m_form, m_cbItem);

    fillList();
}

// Goes through the whole item range, since one change may touch several records, and handles those
// that overlap the changed bytes.
void frmItems::documentChanged(quint32 offset, quint32 length)
{
    // Another window, an undo or an import changed the table: the list shows the names as
    // the file holds them, and the item shown is read again when its record changed.
    const std::uint64_t end = std::uint64_t{offset} + length;
    for (int item = ItemRecord::kFirstItem; item <= ItemRecord::kLastItem; ++item) {
        const auto first = static_cast<std::uint64_t>(ItemRecord::offset(item));
        // Both ranges exclude their end. A change at 100 of length 2 ends at 102: a record
        // starting at 102 is skipped, and so is one whose edited bytes end at 100, while one
        // starting at 101 is handled.
        if (first >= end || first + ItemRecord::kEditedSize <= offset)
            continue;
        // Rows count from 0 and items from 1. fillList puts kFirstItem in row 0, so this holds
        // only while kFirstItem is 1.
        const int index = item - 1;
        // The list is empty if fillList returned before filling it, and then there is no row to
        // rename.
        if (index < m_cbItem->count())
            m_cbItem->setItemText(index, itemRow(item, m_document->reader()));
        // Edits typed into the item shown stay: its next Apply finds the record changed and
        // asks whether to read it again or write over it.
        if (index == m_shownIndex && followsFile())
            loadItem(index);
    }
}

// Fills the selector and loads the first item, or leaves the window empty when there is no
// document or requireOpenRom says no.
void frmItems::fillList()
{
    if (!m_document || !requireOpenRom(this, m_document))
        return;
    QStringList names;
    for (int k = ItemRecord::kFirstItem; k <= ItemRecord::kLastItem; ++k)
        names << itemRow(k, m_document->reader());
    {
        // Clearing and refilling a combo box moves its current index, which would run cbItem_Click
        // in the middle of the work. With its signals held back, the record is loaded once, by the
        // call below.
        const QSignalBlocker quiet(m_cbItem);
        m_cbItem->clear();
        m_cbItem->addItems(names);
        m_cbItem->setCurrentIndex(0);
    }
    loadItem(0);
}

void frmItems::cbItem_Click(int index)
{
    if (mayShow(0, m_cbItem, index, m_shownIndex))
        loadItem(index);
}

void frmItems::loadItem(int index)
{
    const RecordEdits::Filling filling(edits());
    const ItemRecord record = ItemRecord::read(index + 1, m_document->reader());
    const ItemRecord::Bytes &read = record.bytes();
    // The fourth byte first: the help text follows the address as it is shown.
    m_helpText->setFourthByte(m_document->read(ItemRecord::offset(index + 1) + kHelpFourth));
    m_form.show(read.data());
    m_shownIndex = index;
    takeAsShown(0, ItemRecord::offset(index + 1), {read.begin(), read.end()});
}

std::uint8_t frmItems::BuildByte8() const
{
    // Each box sets its own bits; a box still partly checked keeps the bits as they were read.
    std::vector<std::uint8_t> record = edits().read();
    record.resize(ItemRecord::kEditedSize);
    const RecordField *flags = nullptr;
    for (const RecordRules::Entry &entry : m_form.entries()) {
        if (entry.field->kind != RecordField::Kind::Check)
            continue;
        flags = entry.field;
        if (entry.input.kind == FieldInput::Kind::Value)
            FieldLayout::put(*entry.field, record.data(), static_cast<std::uint32_t>(entry.input.value));
    }
    return flags ? record[static_cast<std::size_t>(flags->offset)] : 0;
}

QString frmItems::itemName(const std::vector<std::uint8_t> &bytes) const
{
    if (bytes.size() < static_cast<std::size_t>(ItemRecord::kEditedSize))
        return QString();
    return QString::fromStdString(RecordRules::shown(kFields["name"], bytes.data())).trimmed();
}

QString frmItems::recordName(int) const
{
    return QStringLiteral("Item %1 (%2)").arg(m_shownIndex + 1).arg(itemName(edits().read()));
}

// Renames the rows in place, which leaves the current index alone and so loads no record. The
// second bound ends the loop at once when the list is empty, before the document is used.
void frmItems::listsReopened()
{
    for (int item = ItemRecord::kFirstItem; item <= ItemRecord::kLastItem && item - 1 < m_cbItem->count();
         ++item)
        m_cbItem->setItemText(item - 1, itemRow(item, m_document->reader()));
}

void frmItems::cmdApply_Click()
{
    applyShown(0);
}

bool frmItems::applyShown(int)
{
    if (!m_document || !requireOpenRom(this, m_document))
        return false;
    const int index = m_shownIndex;
    if (index < 0)
        return false;
    const int item = index + 1;

    // The step and a failure name the item as it was; the status bar as it is called now.
    const QString writing = recordName(0);
    QString written = writing;
    std::optional<Refusal> refusal;
    if (const auto built = m_form.build(edits().read(), refusal))
        written = QStringLiteral("Item %1 (%2)").arg(item).arg(itemName(*built));
    if (!applyRecord(0, writing, written))
        return false;
    // The name as the file now holds it.
    m_cbItem->setItemText(index, itemRow(item, m_document->reader()));
    return true;
}
