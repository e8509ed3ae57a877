#pragma once

#include "editors/EnemyRecord.h"

class QComboBox;
class QGroupBox;
class QLineEdit;

// The controls of the Gfx / Sound frame, frameMain(2): the overworld and battle sprites,
// movement, palette, death sound and music.
class EnemyGfxTab
{
public:
    EnemyGfxTab(QGroupBox *frame, int &labelIndex);

    QComboBox *selector() const { return m_cbGfxEnemies; }

    void show(const EnemyRecord::Bytes &record);
    EnemyRecord::GfxInput input() const;

private:
    QComboBox *m_cbGfxEnemies;
    QComboBox *m_cbOutSide;
    QLineEdit *m_txtMovement;
    QComboBox *m_cbInside;
    QLineEdit *m_txtPal;
    QComboBox *m_cbDeathSound;
    QComboBox *m_cbMusic;
};
