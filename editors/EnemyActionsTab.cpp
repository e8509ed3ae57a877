#include "editors/EnemyActionsTab.h"

#include "editors/EnemyControls.h"
#include "lists/LabelLists.h"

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
    static const QStringList rows = toQt(actionLabels());
    return rows;
}

// The actions from "PSI Special 1" on, the list of the kind-1 arguments.
const QStringList &psiActionRows()
{
    static const QStringList rows = actionRows().mid(10);
    return rows;
}

int actionCount()
{
    return static_cast<int>(actionRows().size());
}

int orderCount()
{
    return static_cast<int>(orderLabels().size());
}

} // namespace

EnemyActionsTab::EnemyActionsTab(QGroupBox *frame, int &labelIndex)
{
    m_cbActEnemy = comboBox(frame, "cbActEnemy", 1680, 600, 3135, 315);
    caption(frame, labelIndex, QStringLiteral("Enemy:"), 480, m_cbActEnemy);
    for (int n = 0; n < 4; ++n) {
        const QByteArray name = "cbAct" + QByteArray::number(n + 1);
        auto &action = m_cbAct[static_cast<std::size_t>(n)];
        action = comboBox(frame, name.constData(), 1440, 1200 + 360 * n, 3135, 315);
        caption(frame, labelIndex, QStringLiteral("Action %1:").arg(n + 1), 480, action);
        fill(action, actionRows());
    }
    // Each argument stands to the right of its action, on the same line.
    for (int n = 0; n < 4; ++n) {
        const QByteArray name = "cbArg" + QByteArray::number(n + 1);
        auto &argument = m_cbArg[static_cast<std::size_t>(n)];
        argument = comboBox(frame, name.constData(), 5880, 1200 + 360 * n, 3135, 315);
        caption(frame, labelIndex, QStringLiteral("Argument %1:").arg(n + 1), 4920, argument);
    }
    m_cbOrder = comboBox(frame, "cbOrder", 1440, 3120, 3135, 315);
    caption(frame, labelIndex, QStringLiteral("Order:"), 360, m_cbOrder);
    fill(m_cbOrder, toQt(orderLabels()));
    m_cbFinalAct = comboBox(frame, "cbFinalAct", 1440, 3480, 3135, 315);
    caption(frame, labelIndex, QStringLiteral("Final Action:"), 360, m_cbFinalAct);
    fill(m_cbFinalAct, actionRows());
    m_txtStartText = lineEdit(frame, "txtStartText", 1440, 3840, 1935, 315);
    caption(frame, labelIndex, QStringLiteral("Start Text:"), 360, m_txtStartText);
    m_txtDeathText = lineEdit(frame, "txtDeathText", 1440, 4200, 1935, 315);
    caption(frame, labelIndex, QStringLiteral("Death Text:"), 360, m_txtDeathText);
    m_txtMaxCall = lineEdit(frame, "txtMaxCall", 1440, 4560, 1935, 315);
    caption(frame, labelIndex, QStringLiteral("Max Call:"), 360, m_txtMaxCall);
}

void EnemyActionsTab::show(const EnemyRecord::Bytes &record, const ArgumentKinds::Table &kinds,
                           Sources sources)
{
    for (int n = 0; n < 4; ++n)
        select(m_cbAct[static_cast<std::size_t>(n)], actionCount(),
               EnemyRecord::word(record, Offset::Action1 + 2 * n));
    FillArgLists(kinds, sources);
    for (std::size_t n = 0; n < 4; ++n) {
        // The byte is the row + 1; 0 chooses no row.
        const int argument = record[Offset::Argument1 + n];
        if (argument == 0)
            m_cbArg[n]->setCurrentIndex(-1);
        else if (argument <= m_argRows[n])
            m_cbArg[n]->setCurrentIndex(argument - 1);
        else
            showUnlisted(m_cbArg[n], m_argRows[n], static_cast<std::uint32_t>(argument));
    }
    m_txtStartText->setText(QString::fromStdString(EnemyRecord::address(record, Offset::StartText)));
    m_txtDeathText->setText(QString::fromStdString(EnemyRecord::address(record, Offset::DeathText)));
    m_txtMaxCall->setText(QString::number(record[Offset::MaxCall]));
    select(m_cbFinalAct, actionCount(), EnemyRecord::word(record, Offset::FinalAction));
    select(m_cbOrder, orderCount(), record[Offset::Order]);
}

void EnemyActionsTab::FillArgLists(const ArgumentKinds::Table &kinds, Sources &sources)
{
    for (std::size_t n = 0; n < 4; ++n) {
        // An action the list has no row for offers the whole action list.
        const int action = choice(m_cbAct[n], actionCount());
        const auto kind = ArgumentKinds::kindOf(kinds, action);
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
                sources.enemyRows = toQt(EnemyRecord::readSelectorRows());
            rows = &sources.enemyRows;
            break;
        case ArgumentKinds::Items:
            if (sources.itemNames.isEmpty())
                sources.itemNames = toQt(EnemyRecord::readItemNames());
            rows = &sources.itemNames;
            break;
        }
        fill(m_cbArg[n], *rows);
        m_argRows[n] = static_cast<int>(rows->size());
    }
}

EnemyRecord::ActionsInput EnemyActionsTab::input() const
{
    EnemyRecord::ActionsInput in;
    for (std::size_t n = 0; n < 4; ++n) {
        in.actions[n] = choice(m_cbAct[n], actionCount());
        in.arguments[n] = choice(m_cbArg[n], m_argRows[n]);
    }
    in.finalAction = choice(m_cbFinalAct, actionCount());
    in.order = choice(m_cbOrder, orderCount());
    in.startText = m_txtStartText->text().toStdString();
    in.deathText = m_txtDeathText->text().toStdString();
    in.maxCall = m_txtMaxCall->text().toStdString();
    return in;
}
