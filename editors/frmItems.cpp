#include "editors/frmItems.h"

#include "lists/LabelLists.h"
#include "records/kinds/FieldLayout.h"
#include "records/kinds/ItemRecord.h"
#include "ui/ButtonHeight.h"
#include "ui/FieldTips.h"
#include "ui/GameNameValidator.h"
#include "ui/MixedCheckBox.h"
#include "ui/ScriptView.h"
#include "ui/Twips.h"
#include "ui/TypeToFind.h"
#include "ui/UserMessages.h"
#include "ui/ValueComboBox.h"

#include <QCheckBox>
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

QStringList toStringList(const std::vector<std::string> &texts)
{
    QStringList list;
    list.reserve(static_cast<int>(texts.size()));
    for (const std::string &text : texts)
        list << QString::fromStdString(text);
    return list;
}

// A row of the item list: the item number, as the enemy lists show record numbers, and the
// name the file holds ("012: Candle 1").
QString itemRow(int item, const ByteReader &rom)
{
    return QString::fromStdString(ItemRecord::readListRow(item, rom));
}

QLineEdit *addBox(QWidget *parent, const char *name, int x, int y, int width)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    placePixels(box, x, y, width, 24);
    return box;
}

void addLabel(QWidget *parent, const char *name, const QString &text, int x, int y, int width, QWidget *buddy)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    placePixels(label, x, y, width, 24);
    label->setBuddy(buddy);
}

// frameWidth: the frame's width at the design font.
QCheckBox *addCheck(QWidget *parent, int frameWidth, const char *name, const QString &text, int y)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    placePixels(box, 12, y, frameWidth - 20, 22);
    return box;
}

} // namespace

frmItems::frmItems(RomDocument *document, QWidget *parent)
    : QWidget(parent), RecordWindow(this, document, QStringLiteral("the item window"))
{
    setObjectName(QStringLiteral("frmItems"));
    setWindowTitle(QStringLiteral("Item Editing"));
    setFixedSize(Twips::pixelSize(this, kWidth, kHeight));

    m_strpMain = new QTabWidget(this);
    m_strpMain->setObjectName(QStringLiteral("strpMain"));
    placePixels(m_strpMain, 0, 0, kWidth, kHeight);
    auto *page = new QWidget;
    m_strpMain->addTab(page, QStringLiteral("Stats"));

    constexpr int frameWidth = kWidth - 20;
    m_frameItem = new QGroupBox(QStringLiteral("Item Stats: "), page);
    m_frameItem->setObjectName(QStringLiteral("frameItem"));
    placePixels(m_frameItem, 8, 6, frameWidth, 338);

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
    m_txtName = addBox(m_frameItem, "txtName", fieldX, 56, wideWidth);
    addLabel(m_frameItem, "lblName", QStringLiteral("Name:"), labelX, 56, labelWidth, m_txtName);
    m_cbEffect = new ValueComboBox(m_frameItem);
    m_cbEffect->setObjectName(QStringLiteral("cbEffect"));
    placePixels(m_cbEffect, fieldX, 86, wideWidth, 24);
    addLabel(m_frameItem, "lblEffect", QStringLiteral("Effect:"), labelX, 86, labelWidth, m_cbEffect);

    constexpr int numbersTop = 130;
    constexpr int step = 28;
    struct Number {
        QLineEdit **box;
        const char *name;
        const char *labelName;
        const char *label;
    };
    const Number numbers[] = {
        {&m_txtCost, "txtCost", "lblCost", "Cost:"},
        {&m_txtType, "txtType", "lblType", "Type:"},
        {&m_txtStrength, "txtStrength", "lblStrength", "Strength:"},
        {&m_txtPower, "txtPower", "lblPower", "Extra Power:"},
        {&m_txtEP, "txtEP", "lblEP", "E.P. Increase:"},
        {&m_txtSpecial, "txtSpecial", "lblSpecial", "Special:"},
        {&m_txtHelp, "txtHelp", "lblHelp", "Help Text Address $:"},
    };
    int y = numbersTop;
    for (const Number &number : numbers) {
        *number.box = addBox(m_frameItem, number.name, fieldX, y, numberWidth);
        addLabel(m_frameItem, number.labelName, QString::fromLatin1(number.label), labelX, y, labelWidth,
                 *number.box);
        y += step;
    }

    constexpr int whoX = fieldX + numberWidth + 20;
    m_frameWho = new QGroupBox(QStringLiteral(" Who can use?"), m_frameItem);
    m_frameWho->setObjectName(QStringLiteral("frameWho"));
    constexpr int whoWidth = 130;
    placePixels(m_frameWho, whoX, numbersTop - 4, whoWidth, 128);
    m_chkNess = addCheck(m_frameWho, whoWidth, "chkNess", QStringLiteral("Ness"), 24);
    m_chkPaula = addCheck(m_frameWho, whoWidth, "chkPaula", QStringLiteral("Paula"), 48);
    m_chkJeff = addCheck(m_frameWho, whoWidth, "chkJeff", QStringLiteral("Jeff"), 72);
    m_chkPoo = addCheck(m_frameWho, whoWidth, "chkPoo", QStringLiteral("Poo"), 96);

    m_frameMisc = new QGroupBox(QStringLiteral("Misc. Options"), m_frameItem);
    m_frameMisc->setObjectName(QStringLiteral("frameMisc"));
    constexpr int miscWidth = frameWidth - (whoX + whoWidth + 12) - 16;
    placePixels(m_frameMisc, whoX + whoWidth + 12, numbersTop - 4, miscWidth, 104);
    m_chkPerm = addCheck(m_frameMisc, miscWidth, "chkPerm", QStringLiteral("Permanent"), 24);
    m_chkChicken = addCheck(m_frameMisc, miscWidth, "chkChicken", QStringLiteral("Chicken"), 48);
    m_chkInfinate = addCheck(m_frameMisc, miscWidth, "chkInfinate", QStringLiteral("Infinite Use"), 72);

    m_cmdApply = new QPushButton(QStringLiteral("Apply Changes"), page);
    m_cmdApply->setObjectName(QStringLiteral("cmdApply"));
    placePixels(m_cmdApply, 8 + frameWidth - 120, 352, 120, 28);
    fitCaptionHeight(m_cmdApply);

    // The help text the address leads to, below the frame beside its Apply button.
    m_helpText = new ScriptView(m_document, page);
    m_helpText->setObjectName(QStringLiteral("txtHelpDecoded"));
    placePixels(m_helpText, 8, 352, frameWidth - 128, 76);
    m_helpText->watch(m_txtHelp, QStringLiteral("item record byte 38"));

    // The effect list: its row is the stored effect value.
    m_cbEffect->setRows(toStringList(effectLabels()));

    // Setting the item list's index raises the same event as a user's choice does.
    connect(m_cbItem, &QComboBox::currentIndexChanged, this, &frmItems::cbItem_Click);
    connect(m_cmdApply, &QPushButton::clicked, this, &frmItems::cmdApply_Click);
    if (m_document)
        connect(m_document, &RomDocument::changed, this, &frmItems::documentChanged);

    GameNameValidator::limit(m_txtName, ItemRecord::kNameLength);
    MixedCheckBox::install(m_chkPerm);
    bindFields();
    watchEdits(m_frameItem, m_cbItem);

    fillList();
}

void frmItems::bindFields()
{
    // Each control of the window with its field; where the field lies comes from the table.
    const std::pair<const char *, QWidget *> controls[] = {
        {"name", m_txtName},       {"type", m_txtType},
        {"cost", m_txtCost},       {"ness", m_chkNess},
        {"paula", m_chkPaula},     {"jeff", m_chkJeff},
        {"poo", m_chkPoo},         {"permanent", m_chkPerm},
        {"chicken", m_chkChicken}, {"infinite_use", m_chkInfinate},
        {"effect", m_cbEffect},    {"strength", m_txtStrength},
        {"ep_increase", m_txtEP},  {"extra_power", m_txtPower},
        {"special", m_txtSpecial}, {"help_text_address", m_txtHelp},
    };
    std::vector<FieldBinding> bindings;
    for (const auto &[id, control] : controls) {
        const RecordField &field = *ItemFields::kAll.find(id);
        FieldTips::setWhere(control, QString::fromStdString(FieldLayout::where("Item record", field)));
        bindings.push_back({&field, control});
    }
    m_edits =
        RecordEdits(m_frameItem, std::move(bindings),
                    [this](const std::vector<std::uint8_t> &base,
                           std::optional<Refusal> &refusal) -> std::optional<std::vector<std::uint8_t>> {
                        ItemRecord::Bytes bytes{};
                        std::copy_n(base.begin(), std::min(base.size(), bytes.size()), bytes.begin());
                        const std::optional<ItemRecord> record = fromControls(ItemRecord(bytes), refusal);
                        if (!record)
                            return std::nullopt;
                        return std::vector<std::uint8_t>(record->bytes().begin(), record->bytes().end());
                    });
}

void frmItems::documentChanged(quint32 offset, quint32 length)
{
    // Another window, an undo or an import changed the table: the list shows the names as
    // the file holds them, and the item shown is read again when its record changed.
    const std::uint64_t end = std::uint64_t{offset} + length;
    for (int item = ItemRecord::kFirstItem; item <= ItemRecord::kLastItem; ++item) {
        const auto first = static_cast<std::uint64_t>(ItemRecord::offset(item));
        if (first >= end || first + ItemRecord::kEditedSize <= offset)
            continue;
        const int index = item - 1;
        if (index < m_cbItem->count())
            m_cbItem->setItemText(index, itemRow(item, m_document->reader()));
        // Edits typed into the item shown stay: its next Apply finds the record changed and
        // asks whether to read it again or write over it.
        if (index == m_shownIndex && followsFile())
            loadItem(index);
    }
}

void frmItems::fillList()
{
    if (!m_document || !requireOpenRom(this, m_document))
        return;
    QStringList names;
    for (int k = ItemRecord::kFirstItem; k <= ItemRecord::kLastItem; ++k)
        names << itemRow(k, m_document->reader());
    {
        const QSignalBlocker quiet(m_cbItem);
        m_cbItem->clear();
        m_cbItem->addItems(names);
        m_cbItem->setCurrentIndex(0);
    }
    loadItem(0);
}

void frmItems::cbItem_Click(int index)
{
    if (mayShow(m_cbItem, index, m_shownIndex))
        loadItem(index);
}

void frmItems::loadItem(int index)
{
    const RecordEdits::Filling filling(m_edits);
    const ItemRecord record = ItemRecord::read(index + 1, m_document->reader());

    m_txtName->setText(QString::fromStdString(record.name()));

    {
        const QSignalBlocker quiet(m_cbEffect);
        m_cbEffect->showValue(record.effect());
    }

    m_txtCost->setText(QString::number(record.price()));
    m_txtType->setText(QString::number(record.type()));
    m_txtStrength->setText(QString::number(record.strength()));
    m_txtPower->setText(QString::number(record.extraPower()));
    m_txtEP->setText(QString::number(record.epIncrease()));
    m_txtSpecial->setText(QString::number(record.special()));
    m_helpText->setFourthByte(m_document->read(ItemRecord::offset(index + 1) + ItemRecord::kEditedSize));
    m_txtHelp->setText(QString::fromStdString(record.helpAddress()));

    // The check boxes of the flags byte, each from its own bits; Permanent stands for two,
    // and shows partly checked while they differ.
    for (const FieldBinding &binding : m_edits.bindings()) {
        auto *box = qobject_cast<QCheckBox *>(binding.control);
        if (!box)
            continue;
        const std::uint32_t value = FieldLayout::value(*binding.field, record.bytes().data());
        MixedCheckBox::show(box, value == 1, value > 1,
                            QStringLiteral("Bit 5 and bit 6 differ here. They are written back as they are "
                                           "unless you tick or clear the box."));
    }

    m_shownIndex = index;
    const ItemRecord::Bytes &read = record.bytes();
    m_edits.shown(ItemRecord::offset(index + 1), {read.begin(), read.end()});
    setWindowModified(false);
}

std::uint8_t frmItems::BuildByte8() const
{
    // Each box sets its own bits; a box still partly checked keeps the bits as they were read.
    ItemRecord::Bytes read{};
    std::copy_n(m_edits.read().begin(), std::min(m_edits.read().size(), read.size()), read.begin());
    ItemRecord record(read);
    for (const FieldBinding &binding : m_edits.bindings()) {
        const auto *box = qobject_cast<const QCheckBox *>(binding.control);
        if (box && box->checkState() != Qt::PartiallyChecked)
            record.setValue(*binding.field, box->isChecked() ? 1 : 0);
    }
    return record.flags();
}

std::uint16_t frmItems::effectValue() const
{
    // A value without a row of its own goes back as it was read.
    const int row = m_cbEffect->choice();
    if (row >= 0)
        return static_cast<std::uint16_t>(row);
    return static_cast<std::uint16_t>(m_cbEffect->unlistedValue().value_or(0));
}

std::optional<ItemRecord> frmItems::fromControls(const ItemRecord &base,
                                                 std::optional<Refusal> &refusal) const
{
    ItemRecord record = base;
    ItemRecord::Typed typed;
    typed.name = m_txtName->text().toStdString();
    typed.cost = m_txtCost->text().toStdString();
    typed.type = m_txtType->text().toStdString();
    typed.strength = m_txtStrength->text().toStdString();
    typed.extraPower = m_txtPower->text().toStdString();
    typed.epIncrease = m_txtEP->text().toStdString();
    typed.special = m_txtSpecial->text().toStdString();
    typed.help = m_txtHelp->text().toStdString();
    refusal = record.setTyped(typed);
    if (refusal)
        return std::nullopt;
    record.setFlags(BuildByte8());
    record.setEffect(effectValue());
    return record;
}

QString frmItems::recordName() const
{
    const int item = m_shownIndex + 1;
    ItemRecord::Bytes bytes{};
    std::copy_n(m_edits.read().begin(), std::min<std::size_t>(m_edits.read().size(), bytes.size()),
                bytes.begin());
    return QStringLiteral("Item %1 (%2)")
        .arg(item)
        .arg(QString::fromStdString(ItemRecord(bytes).name()).trimmed());
}

void frmItems::listsReopened()
{
    for (int item = ItemRecord::kFirstItem; item <= ItemRecord::kLastItem && item - 1 < m_cbItem->count();
         ++item)
        m_cbItem->setItemText(item - 1, itemRow(item, m_document->reader()));
}

void frmItems::closeEvent(QCloseEvent *event)
{
    settleClose(this, *this, m_document, event);
}

QString frmItems::describeWrite(const QString &said) const
{
    if (!m_applying)
        return said;
    return QString(said).replace(m_writingName, m_writtenName);
}

void frmItems::cmdApply_Click()
{
    applyShown();
}

bool frmItems::applyShown()
{
    if (!m_document || !requireOpenRom(this, m_document))
        return false;
    const int index = m_shownIndex;
    if (index < 0)
        return false;
    const int item = index + 1;

    // The step and a failure name the item as it was; the status bar as it is called now.
    m_writingName = recordName();
    m_writtenName = m_writingName;
    std::optional<Refusal> refusal;
    if (const auto built = m_edits.build()(m_edits.read(), refusal)) {
        ItemRecord::Bytes bytes{};
        std::copy_n(built->begin(), std::min(built->size(), bytes.size()), bytes.begin());
        m_writtenName = QStringLiteral("Item %1 (%2)")
                            .arg(item)
                            .arg(QString::fromStdString(ItemRecord(bytes).name()).trimmed());
    }
    if (!applyRecord(m_writingName))
        return false;
    // The name as the file now holds it.
    m_cbItem->setItemText(index, itemRow(item, m_document->reader()));
    return true;
}
