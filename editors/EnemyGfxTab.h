#pragma once

#include "editors/EnemyControls.h"
#include "records/EnemyRecord.h"

#include <vector>

class QComboBox;
class QGroupBox;
class QLineEdit;
class ValueComboBox;

// The controls of the Gfx / Sound frame, frameMain(2): the overworld and battle sprites,
// movement, palette, death sound and music.
class EnemyGfxTab
{
public:
    EnemyGfxTab(QGroupBox *frame, int &labelIndex);

    ValueComboBox *selector() const;

    void show(const EnemyRecord::Bytes &record);
    EnemyRecord::GfxInput input() const;
    // The control of a field id of this tab, or nullptr.
    QWidget *control(const std::string &id) const { return EnemyControls::controlOf(m_fields, id); }

private:
    ValueComboBox *m_cbGfxEnemies;
    ValueComboBox *m_cbOutSide;
    QLineEdit *m_txtMovement;
    ValueComboBox *m_cbInside;
    QLineEdit *m_txtPal;
    ValueComboBox *m_cbDeathSound;
    ValueComboBox *m_cbMusic;
    std::vector<EnemyControls::FieldControl> m_fields;
};
