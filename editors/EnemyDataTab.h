#pragma once

#include "records/kinds/EnemyRecord.h"
#include "ui/RecordForm.h"

#include <QString>

class QGroupBox;
class ValueComboBox;

// The controls of the Data frame, frameMain(3): every field of the record the other three
// tabs do not show, one decimal box each, named and captioned after the field as the game
// names it (the field "run_flag" is txtRunFlag, captioned "Run Flag:"). The boxes come from
// the record's field table, so a field added to the tab there gets its box here.
class EnemyDataTab
{
public:
    EnemyDataTab(QGroupBox *frame, int &labelIndex);

    ValueComboBox *selector() const { return m_cbDataEnemy; }
    const RecordForm &form() const { return m_form; }

    void show(const EnemyRecord::Bytes &record) { m_form.show(record.data()); }

    // "txt" and the id in camel case: "run_flag" -> "txtRunFlag".
    static QString controlName(const char *id);

private:
    ValueComboBox *m_cbDataEnemy;
    RecordForm m_form;
};
