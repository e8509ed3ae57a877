#pragma once

#include "editors/EnemyControls.h"
#include "records/kinds/EnemyRecord.h"
#include "ui/ValueComboBox.h"

#include <QStringList>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;

// The controls of the Stats frame, frameMain(0): the selector, the name, the statistics,
// the dropped item and its frequency, and the type.
class EnemyStatsTab
{
public:
    // Builds the controls into the frame; labelIndex numbers the captions of lblArr.
    EnemyStatsTab(QGroupBox *frame, int &labelIndex);

    ValueComboBox *selector() const { return m_cbEnemy; }
    QLineEdit *nameBox() const { return m_txtName; }

    void FillFreqList();
    void FillItemList(const QStringList &itemNames); // the names of items 1-253
    void FillTypeList();
    // The item list's row of an item (1-253) after it was renamed.
    void renameItem(int item, const QString &name);

    void show(const EnemyRecord::Bytes &record);
    // The fields as the user left them.
    EnemyRecord::StatsInput input() const;
    // The control of a field id of this tab, or nullptr.
    QWidget *control(const std::string &id) const { return EnemyControls::controlOf(m_fields, id); }

private:
    ValueComboBox *m_cbEnemy;
    QLineEdit *m_txtName;
    QLineEdit *m_txtHP, *m_txtPP, *m_txtExp, *m_txtMoney;
    QLineEdit *m_txtSpeed, *m_txtOffense, *m_txtDefense, *m_txtStatus, *m_txtLevel, *m_txtGuts, *m_txtIQ;
    QCheckBox *m_chkThe;
    ValueComboBox *m_cbItem, *m_cbItemFreq;
    QLineEdit *m_txtMiss;
    ValueComboBox *m_cbType;
    std::vector<EnemyControls::FieldControl> m_fields;
};
