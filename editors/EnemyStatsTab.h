#pragma once

#include "records/kinds/EnemyRecord.h"
#include "ui/RecordForm.h"

#include <QStringList>

class QGroupBox;
class QLineEdit;
class ValueComboBox;

// The controls of the Stats frame, frameMain(0): the selector, the name, the statistics,
// the dropped item and its frequency, and the type.
class EnemyStatsTab
{
public:
    // Builds the controls into the frame; labelIndex numbers the captions of lblArr.
    EnemyStatsTab(QGroupBox *frame, int &labelIndex);

    ValueComboBox *selector() const { return m_cbEnemy; }
    const RecordForm &form() const { return m_form; }

    void FillItemList(const QStringList &itemNames); // the names of items 1-253
    // The item list's row of an item (1-253) after it was renamed.
    void renameItem(int item, const QString &name);

    void show(const EnemyRecord::Bytes &record) { m_form.show(record.data()); }

private:
    ValueComboBox *m_cbEnemy;
    RecordForm m_form;
};
