#include "editors/EnemyGfxTab.h"

#include "editors/EnemyControls.h"
#include "lists/LabelLists.h"
#include "ui/ValueComboBox.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

using namespace EnemyControls;
namespace Offset = EnemyRecord::Offset;

EnemyGfxTab::EnemyGfxTab(QGroupBox *frame, int &labelIndex)
{
    m_cbGfxEnemies = comboBox(frame, "cbGfxEnemies", 1440, 480, 3855, 315);
    caption(frame, labelIndex, QStringLiteral("Enemy:"), 360, m_cbGfxEnemies);
    m_cbOutSide = comboBox(frame, "cbOutSide", 1440, 960, 3855, 315);
    caption(frame, labelIndex, QStringLiteral("Outside Pic:"), 360, m_cbOutSide);
    m_cbOutSide->setRows(toQt(overworldSpriteLabels()));
    // The overworld labels are padded so their numbers stand in a column: that needs a
    // font whose characters are all one width.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_cbOutSide->setFont(fixed);
    m_txtMovement = lineEdit(frame, "txtMovement", 1440, 1560, 1935, 315);
    caption(frame, labelIndex, QStringLiteral("Movement:"), 360, m_txtMovement);
    m_cbInside = comboBox(frame, "cbInside", 6240, 2760, 2415, 315);
    caption(frame, labelIndex, QStringLiteral("Battle Sprite:"), 5160, m_cbInside);
    m_cbInside->setRows(toQt(battleSpriteLabels()));
    m_txtPal = lineEdit(frame, "txtPal", 6240, 3120, 2415, 315);
    caption(frame, labelIndex, QStringLiteral("Palette:"), 5160, m_txtPal);
    m_cbDeathSound = comboBox(frame, "cbDeathSound", 6240, 3480, 2415, 315);
    caption(frame, labelIndex, QStringLiteral("Death Sound:"), 5160, m_cbDeathSound);
    m_cbDeathSound->setRows(toQt(deathSoundLabels()));
    m_cbMusic = comboBox(frame, "cbMusic", 6240, 3840, 2415, 315);
    caption(frame, labelIndex, QStringLiteral("Music:"), 5160, m_cbMusic);
    m_cbMusic->setRows(toQt(musicLabels()));

    m_fields = {
        {"outside_pic", m_cbOutSide}, {"movement", m_txtMovement},     {"battle_sprite", m_cbInside},
        {"palette", m_txtPal},        {"death_sound", m_cbDeathSound}, {"music", m_cbMusic},
    };
    describeFields(m_fields);
}

ValueComboBox *EnemyGfxTab::selector() const
{
    return m_cbGfxEnemies;
}

void EnemyGfxTab::show(const EnemyRecord::Bytes &record)
{
    m_cbOutSide->showValue(EnemyRecord::word(record, Offset::Overworld));
    m_cbInside->showValue(record[Offset::BattleSprite]);
    m_txtMovement->setText(QString::number(record[Offset::Movement]));
    m_txtPal->setText(QString::number(record[Offset::Palette]));
    m_cbDeathSound->showValue(record[Offset::DeathSound]);
    m_cbMusic->showValue(record[Offset::Music]);
}

EnemyRecord::GfxInput EnemyGfxTab::input() const
{
    EnemyRecord::GfxInput in;
    in.overworld = m_cbOutSide->choice();
    in.battleSprite = m_cbInside->choice();
    in.movement = m_txtMovement->text().toStdString();
    in.palette = m_txtPal->text().toStdString();
    in.deathSound = m_cbDeathSound->choice();
    in.music = m_cbMusic->choice();
    return in;
}
