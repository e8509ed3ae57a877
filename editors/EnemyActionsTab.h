#pragma once

#include "editors/ArgumentKinds.h"
#include "editors/EnemyRecord.h"

#include <QStringList>
#include <array>

class QComboBox;
class QGroupBox;
class QLineEdit;

// The controls of the Actions frame, frameMain(1): four actions, each with an argument
// whose list depends on the action's kind, the order, the final action, the two text
// addresses and the max call.
class EnemyActionsTab
{
public:
    EnemyActionsTab(QGroupBox *frame, int &labelIndex);

    QComboBox *selector() const { return m_cbActEnemy; }
    QComboBox *actionList(int slot) const { return m_cbAct[static_cast<std::size_t>(slot)]; }
    QComboBox *argumentList(int slot) const { return m_cbArg[static_cast<std::size_t>(slot)]; }

    // Lists that an argument list may offer, read from the image by the caller when it
    // has them at hand; an empty list is read from the image when a slot needs it.
    struct Sources {
        QStringList enemyRows;
        QStringList itemNames;
    };

    // Shows the record, rebuilding the argument lists for the actions it holds.
    void show(const EnemyRecord::Bytes &record, const ArgumentKinds::Table &kinds, Sources sources = {});
    EnemyRecord::ActionsInput input() const;

private:
    void FillArgLists(const ArgumentKinds::Table &kinds, Sources &sources);

    QComboBox *m_cbActEnemy;
    std::array<QComboBox *, 4> m_cbAct{};
    std::array<QComboBox *, 4> m_cbArg{};
    std::array<int, 4> m_argRows{}; // rows of each argument list as last built
    QComboBox *m_cbOrder;
    QComboBox *m_cbFinalAct;
    QLineEdit *m_txtStartText, *m_txtDeathText, *m_txtMaxCall;
};
