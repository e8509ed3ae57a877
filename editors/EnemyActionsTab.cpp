/*
 * Lays out the controls for an enemy's actions, fills them from a record and collects them again
 * as input. The constructor creates the controls and ties field ids to them. show() has to set the
 * actions first, because FillArgLists() picks each argument's list from the action chosen beside
 * it, and only then can the argument rows be selected. m_argKind remembers which list each slot
 * received, so that a rename changes only the slots showing enemies or items.
 */
#include "editors/EnemyActionsTab.h"

#include "editors/EnemyControls.h"
#include "lists/LabelLists.h"
#include "ui/ScriptView.h"
#include "ui/Twips.h"
#include "ui/ValueComboBox.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

using namespace EnemyControls;
namespace Offset = EnemyRecord::Offset;

namespace
{

const QStringList &actionRows()
{
    // Converted once, at the first call, and kept for the whole run, so FillArgLists() may hold a
    // pointer to it.
    static const QStringList rows = toQt(actionLabels());
    return rows;
}

// The actions from "PSI Special 1" on, the list of the kind-1 arguments.
const QStringList &psiActionRows()
{
    // Drops the first ten rows, so row 0 of this list is row 10 of the full one. An argument
    // picked from it counts from this list's own start.
    static const QStringList rows = actionRows().mid(10);
    return rows;
}

} // namespace

EnemyActionsTab::EnemyActionsTab(QGroupBox *frame, int &labelIndex, RomDocument *document)
{
    m_cbActEnemy = comboBox(frame, "cbActEnemy", 1680, 600, 3135, 315);
    caption(frame, labelIndex, QStringLiteral("Enemy:"), 480, m_cbActEnemy);
    for (int n = 0; n < 4; ++n) {
        // Object names and captions count from 1, array slots from 0: cbAct1 is slot 0.
        const QByteArray name = "cbAct" + QByteArray::number(n + 1);
        auto &action = m_cbAct[static_cast<std::size_t>(n)];
        // Rows stand 360 apart, which puts the four at 1200, 1560, 1920 and 2280. The argument
        // loop repeats the sum, so a change here has to be made there too.
        action = comboBox(frame, name.constData(), 1440, 1200 + 360 * n, 3135, 315);
        caption(frame, labelIndex, QStringLiteral("Action %1:").arg(n + 1), 480, action);
        action->setRows(actionRows());
    }
    // Each argument stands to the right of its action, on the same line.
    for (int n = 0; n < 4; ++n) {
        const QByteArray name = "cbArg" + QByteArray::number(n + 1);
        auto &argument = m_cbArg[static_cast<std::size_t>(n)];
        // Gets no rows yet, since they depend on the action; the list stays unfilled until show()
        // runs.
        argument = comboBox(frame, name.constData(), 5880, 1200 + 360 * n, 3135, 315);
        caption(frame, labelIndex, QStringLiteral("Argument %1:").arg(n + 1), 4920, argument);
    }
    m_cbOrder = comboBox(frame, "cbOrder", 1440, 3120, 3135, 315);
    caption(frame, labelIndex, QStringLiteral("Order:"), 360, m_cbOrder);
    m_cbOrder->setRows(toQt(orderLabels()));
    m_cbFinalAct = comboBox(frame, "cbFinalAct", 1440, 3480, 3135, 315);
    caption(frame, labelIndex, QStringLiteral("Final Action:"), 360, m_cbFinalAct);
    m_cbFinalAct->setRows(actionRows());
    m_txtStartText = lineEdit(frame, "txtStartText", 1440, 3840, 1935, 315);
    caption(frame, labelIndex, QStringLiteral("Start Text:"), 360, m_txtStartText);
    m_txtDeathText = lineEdit(frame, "txtDeathText", 1440, 4200, 1935, 315);
    caption(frame, labelIndex, QStringLiteral("Death Text:"), 360, m_txtDeathText);
    m_txtMaxCall = lineEdit(frame, "txtMaxCall", 1440, 4560, 1935, 315);
    caption(frame, labelIndex, QStringLiteral("Max Call:"), 360, m_txtMaxCall);

    // The texts the two addresses lead to, side by side right of their rows and the max
    // call's, up to the frame's right edge.
    m_startText = new ScriptView(document, frame);
    m_startText->setObjectName(QStringLiteral("txtStartTextDecoded"));
    placeTwips(m_startText, 3495, 3840, 2700, 1035);
    m_startText->watch(m_txtStartText, QStringLiteral("enemy record byte 48"));
    m_deathText = new ScriptView(document, frame);
    m_deathText->setObjectName(QStringLiteral("txtDeathTextDecoded"));
    placeTwips(m_deathText, 6315, 3840, 2700, 1035);
    m_deathText->watch(m_txtDeathText, QStringLiteral("enemy record byte 52"));

    // Filled after all the controls exist, because it copies their pointers. The enemy selector is
    // not among them, so control() does not find it.
    m_fields = {
        {"action_1", m_cbAct[0]},   {"action_2", m_cbAct[1]},       {"action_3", m_cbAct[2]},
        {"action_4", m_cbAct[3]},   {"argument_1", m_cbArg[0]},     {"argument_2", m_cbArg[1]},
        {"argument_3", m_cbArg[2]}, {"argument_4", m_cbArg[3]},     {"final_action", m_cbFinalAct},
        {"order", m_cbOrder},       {"start_text", m_txtStartText}, {"death_text", m_txtDeathText},
        {"max_call", m_txtMaxCall},
    };
    describeFields(m_fields);
}

ValueComboBox *EnemyActionsTab::selector() const
{
    return m_cbActEnemy;
}

QComboBox *EnemyActionsTab::actionList(int slot) const
{
    // slot must be 0 to 3; it indexes the array directly.
    return m_cbAct[static_cast<std::size_t>(slot)];
}

QComboBox *EnemyActionsTab::argumentList(int slot) const
{
    return m_cbArg[static_cast<std::size_t>(slot)];
}

// sources is taken by value: lists read along the way are kept in this copy for the other slots,
// and the caller's own lists do not change.
void EnemyActionsTab::show(const EnemyRecord::Bytes &record, const ArgumentKinds::Table &kinds,
                           const ByteReader &rom, Sources sources)
{
    for (int n = 0; n < 4; ++n)
        m_cbAct[static_cast<std::size_t>(n)]->showValue(EnemyRecord::word(record, Offset::Action1 + 2 * n));
    FillArgLists(kinds, rom, sources);
    for (std::size_t n = 0; n < 4; ++n) {
        // The byte is the row + 1; 0 chooses no row.
        const int argument = record[Offset::Argument1 + n];
        // In a list of 20 rows, argument 5 shows row 4 and argument 20 the last row, 19. Argument
        // 21 has no row and is shown as an unlisted value, so it is not mistaken for another
        // entry.
        if (argument <= m_cbArg[n]->rows())
            m_cbArg[n]->showRow(argument - 1);
        else
            m_cbArg[n]->showUnlisted(static_cast<std::uint32_t>(argument));
    }
    // The last byte of the four-byte field is handed over before the address text is set, so the
    // view already has it when the line edit it watches changes.
    m_startText->setFourthByte(record[Offset::StartText + 3]);
    m_deathText->setFourthByte(record[Offset::DeathText + 3]);
    m_txtStartText->setText(QString::fromStdString(EnemyRecord::address(record, Offset::StartText)));
    m_txtDeathText->setText(QString::fromStdString(EnemyRecord::address(record, Offset::DeathText)));
    m_txtMaxCall->setText(QString::number(record[Offset::MaxCall]));
    m_cbFinalAct->showValue(EnemyRecord::word(record, Offset::FinalAction));
    m_cbOrder->showValue(record[Offset::Order]);
}

void EnemyActionsTab::FillArgLists(const ArgumentKinds::Table &kinds, const ByteReader &rom, Sources &sources)
{
    for (std::size_t n = 0; n < 4; ++n) {
        // An action the list has no row for offers the whole action list.
        const int action = m_cbAct[n]->choice();
        const auto kind = ArgumentKinds::kindOf(kinds, action);
        // Starts at the full action list, which leaves the Actions case nothing to do. A pointer
        // avoids choosing by copy.
        const QStringList *rows = &actionRows();
        switch (kind) {
        case ArgumentKinds::Actions:
            break;
        case ArgumentKinds::PsiActions:
            rows = &psiActionRows();
            break;
        case ArgumentKinds::Enemies:
            // Read from the image at each fill (so renames show), but once for all slots.
            if (sources.enemyRows.isEmpty())
                sources.enemyRows = toQt(EnemyRecord::readSelectorRows(rom));
            rows = &sources.enemyRows;
            break;
        case ArgumentKinds::Items:
            if (sources.itemNames.isEmpty())
                sources.itemNames = toQt(EnemyRecord::readItemNames(rom));
            rows = &sources.itemNames;
            break;
        }
        m_cbArg[n]->setRows(*rows);
        // Has to be set together with the rows: renameEnemy() and renameItem() trust it to tell
        // what the slot lists.
        m_argKind[n] = kind;
    }
}

void EnemyActionsTab::renameEnemy(int record, const QString &row)
{
    for (std::size_t n = 0; n < 4; ++n) {
        // An enemy list has one row per record, in order, so the record number is the row. The
        // range test skips a record the list has no row for.
        if (m_argKind[n] == ArgumentKinds::Enemies && record >= 0 && record < m_cbArg[n]->rows())
            m_cbArg[n]->setItemText(record, row);
    }
}

void EnemyActionsTab::renameItem(int item, const QString &name)
{
    // Row j of an item list is item j + 1; it has no "Nothing" row.
    for (std::size_t n = 0; n < 4; ++n) {
        // Item 1 is row 0 and the last row is item rows(), hence the inclusive upper bound. Item 0
        // has no row here and is passed over.
        if (m_argKind[n] == ArgumentKinds::Items && item >= 1 && item <= m_cbArg[n]->rows())
            m_cbArg[n]->setItemText(item - 1, name);
    }
}

EnemyRecord::ActionsInput EnemyActionsTab::input() const
{
    // Nothing is checked or parsed here: the lists give their choices, and the addresses and the
    // max call go out as the text typed, even though show() set the max call from a number.
    EnemyRecord::ActionsInput in;
    for (std::size_t n = 0; n < 4; ++n) {
        in.actions[n] = m_cbAct[n]->choice();
        in.arguments[n] = m_cbArg[n]->choice();
    }
    in.finalAction = m_cbFinalAct->choice();
    in.order = m_cbOrder->choice();
    in.startText = m_txtStartText->text().toStdString();
    in.deathText = m_txtDeathText->text().toStdString();
    in.maxCall = m_txtMaxCall->text().toStdString();
    return in;
}
