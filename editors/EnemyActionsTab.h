#pragma once

#include "records/kinds/ArgumentKinds.h"
#include "records/kinds/EnemyRecord.h"
#include "rom/ByteReader.h"
#include "ui/RecordForm.h"

#include <QStringList>
#include <array>

class QComboBox;
class QGroupBox;
class RomDocument;
class ScriptView;
class ValueComboBox;

// The controls of the Actions frame, frameMain(1): four actions, each with an argument
// whose list depends on the action's kind, the order, the final action, the two text
// addresses with the text each leads to, and the max call.
class EnemyActionsTab
{
public:
    EnemyActionsTab(QGroupBox *frame, int &labelIndex, RomDocument *document);

    ValueComboBox *selector() const { return m_cbActEnemy; }
    const RecordForm &form() const { return m_form; }
    QComboBox *actionList(int slot) const;
    QComboBox *argumentList(int slot) const;

    // Lists that an argument list may offer, read from the image by the caller when it
    // has them at hand; an empty list is read from the image when a slot needs it.
    struct Sources {
        QStringList enemyRows;
        QStringList itemNames;
    };

    // Shows the record, rebuilding the argument lists for the actions it holds.
    void show(const EnemyRecord::Bytes &record, const ArgumentKinds::Table &kinds, const ByteReader &rom,
              Sources sources = {});

    // Rows of the argument lists that list enemies or items, after a rename.
    void renameEnemy(int record, const QString &row);
    void renameItem(int item, const QString &name);

private:
    void FillArgLists(const ArgumentKinds::Table &kinds, const ByteReader &rom, Sources &sources);

    ValueComboBox *m_cbActEnemy;
    RecordForm m_form;
    std::array<ValueComboBox *, 4> m_cbAct{};
    std::array<ValueComboBox *, 4> m_cbArg{};
    // The kind of the list each argument slot holds, as last built.
    std::array<ArgumentKinds::Kind, 4> m_argKind{};
    ScriptView *m_startText, *m_deathText;
};
