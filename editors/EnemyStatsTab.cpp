/*
 * Builds the controls for an enemy's name, statistics, dropped item and type, fills the three
 * lists, and carries values between the controls and a record. The window fills the lists before
 * the first show(), because showing a record selects rows in them. input() reads the controls
 * without judging numbers: texts go out as typed, lists as row choices, and a flag or type whose
 * stored value the controls cannot express goes out as kKeepStored.
 */
#include "editors/EnemyStatsTab.h"

#include "editors/EnemyControls.h"
#include "ui/MixedCheckBox.h"
#include "ui/Twips.h"
#include "ui/ValueComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

using namespace EnemyControls;
namespace Offset = EnemyRecord::Offset;

namespace
{

std::string text(const QLineEdit *edit)
{
    return edit->text().toStdString();
}
} // namespace

EnemyStatsTab::EnemyStatsTab(QGroupBox *frame, int &labelIndex)
{
    m_cbEnemy = comboBox(frame, "cbEnemy", 1080, 480, 3135, 315);
    caption(frame, labelIndex, QStringLiteral("Enemy: "), 240, m_cbEnemy);
    m_txtName = lineEdit(frame, "txtName", 1080, 840, 3135, 315);
    caption(frame, labelIndex, QStringLiteral("Name:"), 240, m_txtName);

    // Each row holds the address of a member pointer, so the loop below can both create the box
    // and store it in its member.
    struct Row {
        QLineEdit **edit;
        const char *name;
        const char *label;
    };
    const Row column[] = {
        {&m_txtHP, "txtHP", "HP:"},
        {&m_txtPP, "txtPP", "PP:"},
        {&m_txtExp, "txtExp", "Exp:"},
        {&m_txtMoney, "txtMoney", "Money:"},
        {&m_txtSpeed, "txtSpeed", "Speed:"},
        {&m_txtOffense, "txtOffense", "Offense:"},
        {&m_txtDefense, "txtDefense", "Defense:"},
        {&m_txtStatus, "txtStatus", "Status:"},
        {&m_txtLevel, "txtLevel", "Level:"},
        {&m_txtGuts, "txtGuts", "Guts:"},
        {&m_txtIQ, "txtIQ", "IQ:"},
    };
    // Eleven rows, 360 twips apart: the last box stands at 1200 + 10 * 360 = 4800.
    int top = 1200;
    for (const Row &row : column) {
        *row.edit = lineEdit(frame, row.name, 1080, top, 1935, 315);
        caption(frame, labelIndex, QString::fromLatin1(row.label), 240, *row.edit);
        top += 360;
    }

    m_chkThe = new QCheckBox(QStringLiteral("'The' Flag"), frame);
    m_chkThe->setObjectName(QStringLiteral("chkThe"));
    placeTwips(m_chkThe, 5160, 840, 1095, 255);
    // The box needs the room of its caption; the layout's width is too narrow for it in
    // most fonts, and nothing stands to its right.
    m_chkThe->resize(m_chkThe->size().expandedTo(m_chkThe->sizeHint()));
    // A stored byte other than 0 and 1 shows partly checked until the user ticks or
    // clears the box; after that the box has two states again.
    MixedCheckBox::install(m_chkThe);

    m_cbItem = comboBox(frame, "cbItem", 5520, 1800, 2655, 315);
    caption(frame, labelIndex, QStringLiteral("Item:"), 4920, m_cbItem);
    m_cbItemFreq = comboBox(frame, "cbItemFreq", 5520, 2160, 2655, 315);
    caption(frame, labelIndex, QStringLiteral("Item Freq:"), 4680, m_cbItemFreq);
    m_txtMiss = lineEdit(frame, "txtMiss", 5520, 2640, 1935, 315);
    caption(frame, labelIndex, QStringLiteral("Miss Rate:"), 4680, m_txtMiss);
    m_cbType = comboBox(frame, "cbType", 5520, 3000, 1935, 315);
    // The one drop-down that also takes typed text; what is typed is matched against the
    // rows on Apply and never becomes a row of its own.
    m_cbType->setEditable(true);
    m_cbType->setInsertPolicy(QComboBox::NoInsert);
    caption(frame, labelIndex, QStringLiteral("Type:"), 5040, m_cbType);

    // Filled after all controls exist, since the table copies their pointers. The ids must match
    // those of the record's field table, which is why the box captioned "IQ:" stands under "luck";
    // show() and input() use the Luck field for it as well.
    m_fields = {
        {"the", m_chkThe},        {"name", m_txtName},       {"hp", m_txtHP},
        {"pp", m_txtPP},          {"exp", m_txtExp},         {"money", m_txtMoney},
        {"speed", m_txtSpeed},    {"offense", m_txtOffense}, {"defense", m_txtDefense},
        {"status", m_txtStatus},  {"level", m_txtLevel},     {"guts", m_txtGuts},
        {"luck", m_txtIQ},        {"item", m_cbItem},        {"item_freq", m_cbItemFreq},
        {"miss_rate", m_txtMiss}, {"type", m_cbType},
    };
    describeFields(m_fields);
}

void EnemyStatsTab::FillFreqList()
{
    m_cbItemFreq->setRows(toQt(EnemyRecord::frequencyLabels()));
    m_cbItemFreq->setCurrentIndex(0);
}

// Putting "Nothing" in front makes the row number equal the item number, which renameItem() and
// the stored item byte rely on: the first name lands in row 1. With no names at all the list still
// has its row 0.
void EnemyStatsTab::FillItemList(const QStringList &itemNames)
{
    QStringList rows;
    rows.reserve(itemNames.size() + 1);
    rows << QStringLiteral("Nothing") << itemNames;
    m_cbItem->setRows(rows);
    m_cbItem->setCurrentIndex(0);
}

void EnemyStatsTab::FillTypeList()
{
    m_cbType->setRows(toQt(EnemyRecord::typeLabels()));
}

// Numbers outside the list are ignored, so a rename does nothing while the list holds "Nothing"
// alone, and row 0 can't be renamed.
void EnemyStatsTab::renameItem(int item, const QString &name)
{
    // Row 0 is "Nothing"; row i is item i.
    if (item >= 1 && item < m_cbItem->rows())
        m_cbItem->setItemText(item, name);
}

// Field widths differ: experience is read as a dword, HP, PP, money, offense and defense as words,
// and the remaining numbers as single bytes. The lists must already be filled.
void EnemyStatsTab::show(const EnemyRecord::Bytes &record)
{
    const std::uint8_t the = record[Offset::The];
    MixedCheckBox::show(m_chkThe, the == 1, the > 1,
                        QStringLiteral("The record holds %1 here, neither 0 nor 1. It is "
                                       "written back unchanged unless you tick or clear the box.")
                            .arg(the));
    m_txtName->setText(QString::fromStdString(EnemyRecord::name(record)));
    m_txtHP->setText(QString::number(EnemyRecord::word(record, Offset::HP)));
    m_txtPP->setText(QString::number(EnemyRecord::word(record, Offset::PP)));
    m_txtMoney->setText(QString::number(EnemyRecord::word(record, Offset::Money)));
    m_txtExp->setText(QString::number(EnemyRecord::dword(record, Offset::Exp)));
    m_txtSpeed->setText(QString::number(record[Offset::Speed]));
    m_txtOffense->setText(QString::number(EnemyRecord::word(record, Offset::Offense)));
    m_txtDefense->setText(QString::number(EnemyRecord::word(record, Offset::Defense)));
    m_cbItem->showValue(record[Offset::Item]);
    m_cbItemFreq->showValue(record[Offset::ItemFreq]);
    m_txtStatus->setText(QString::number(record[Offset::Status]));
    m_txtLevel->setText(QString::number(record[Offset::Level]));
    m_txtGuts->setText(QString::number(record[Offset::Guts]));
    m_txtIQ->setText(QString::number(record[Offset::Luck]));
    m_txtMiss->setText(QString::number(record[Offset::Miss]));
    m_cbType->showValue(record[Offset::Type]);
}

EnemyRecord::StatsInput EnemyStatsTab::input() const
{
    EnemyRecord::StatsInput in;
    // The third state stands for a flag byte above 1. A stored 5 shows partly checked and goes out
    // as kKeepStored; once the user ticks the box it goes out as 1, and once cleared as 0.
    switch (m_chkThe->checkState()) {
    case Qt::Checked:
        in.the = 1;
        break;
    case Qt::Unchecked:
        in.the = 0;
        break;
    default:
        in.the = EnemyRecord::kKeepStored;
        break;
    }
    in.name = text(m_txtName);
    in.hp = text(m_txtHP);
    in.pp = text(m_txtPP);
    in.exp = text(m_txtExp);
    in.money = text(m_txtMoney);
    in.speed = text(m_txtSpeed);
    in.offense = text(m_txtOffense);
    in.defense = text(m_txtDefense);
    in.status = text(m_txtStatus);
    in.level = text(m_txtLevel);
    in.guts = text(m_txtGuts);
    in.luck = text(m_txtIQ);
    in.miss = text(m_txtMiss);
    in.item = m_cbItem->choice();
    in.itemFreq = m_cbItemFreq->choice();

    // The type is what the box's text names, typed or chosen.
    const QString typed = m_cbType->currentText().trimmed();
    // A stored type without a row is shown through a text of its own. While the box still reads
    // that text, apart from case and outer spaces, the stored byte is kept. Any other text is
    // looked up among the type rows, and one that matches none gives kNoRow. The unlisted text is
    // tested first because the lookup would not know it as "keep".
    if (m_cbType->unlistedValue() &&
        typed.compare(ValueComboBox::unlistedText(*m_cbType->unlistedValue()), Qt::CaseInsensitive) == 0)
        in.type = EnemyRecord::kKeepStored;
    else
        in.type = EnemyRecord::typeRow(typed.toStdString()).value_or(EnemyRecord::kNoRow);
    return in;
}
