#pragma once

#include "editors/EnemyControls.h"
#include "records/kinds/EnemyRecord.h"

#include <string>
#include <vector>

class QGroupBox;
class QLineEdit;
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

    void show(const EnemyRecord::Bytes &record);
    // The texts of the boxes, in the order of the tab's fields.
    std::vector<std::string> input() const;
    // The control of a field id of this tab, or nullptr.
    QWidget *control(const std::string &id) const { return EnemyControls::controlOf(m_fields, id); }

    // "txt" and the id in camel case: "run_flag" -> "txtRunFlag".
    static QString controlName(const char *id);

private:
    ValueComboBox *m_cbDataEnemy;
    std::vector<const RecordField *> m_shown; // the tab's fields, in table order
    std::vector<QLineEdit *> m_boxes;         // one per field
    std::vector<EnemyControls::FieldControl> m_fields;
};
