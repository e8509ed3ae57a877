#include "editors/EnemyGfxTab.h"

#include "editors/EnemyControls.h"
#include "lists/LabelLists.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

using namespace EnemyControls;
namespace Offset = EnemyRecord::Offset;

namespace
{
int rowsOf(const std::vector<std::string> &labels)
{
    return static_cast<int>(labels.size());
}
} // namespace

EnemyGfxTab::EnemyGfxTab(QGroupBox *frame, int &labelIndex)
{
    m_cbGfxEnemies = comboBox(frame, "cbGfxEnemies", 1440, 480, 3855, 315);
    caption(frame, labelIndex, QStringLiteral("Enemy:"), 360, m_cbGfxEnemies);
    m_cbOutSide = comboBox(frame, "cbOutSide", 1440, 960, 3855, 315);
    caption(frame, labelIndex, QStringLiteral("Outside Pic:"), 360, m_cbOutSide);
    fill(m_cbOutSide, toQt(overworldSpriteLabels()));
    // The overworld labels are padded so their numbers stand in a column: that needs a
    // font whose characters are all one width.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_cbOutSide->setFont(fixed);
    m_txtMovement = lineEdit(frame, "txtMovement", 1440, 1560, 1935, 315);
    caption(frame, labelIndex, QStringLiteral("Movement:"), 360, m_txtMovement);
    m_cbInside = comboBox(frame, "cbInside", 6240, 2760, 2415, 315);
    caption(frame, labelIndex, QStringLiteral("Battle Sprite:"), 5160, m_cbInside);
    fill(m_cbInside, toQt(battleSpriteLabels()));
    m_txtPal = lineEdit(frame, "txtPal", 6240, 3120, 2415, 315);
    caption(frame, labelIndex, QStringLiteral("Palette:"), 5160, m_txtPal);
    m_cbDeathSound = comboBox(frame, "cbDeathSound", 6240, 3480, 2415, 315);
    caption(frame, labelIndex, QStringLiteral("Death Sound:"), 5160, m_cbDeathSound);
    fill(m_cbDeathSound, toQt(deathSoundLabels()));
    m_cbMusic = comboBox(frame, "cbMusic", 6240, 3840, 2415, 315);
    caption(frame, labelIndex, QStringLiteral("Music:"), 5160, m_cbMusic);
    fill(m_cbMusic, toQt(musicLabels()));
}

void EnemyGfxTab::show(const EnemyRecord::Bytes &record)
{
    select(m_cbOutSide, rowsOf(overworldSpriteLabels()), EnemyRecord::word(record, Offset::Overworld));
    select(m_cbInside, rowsOf(battleSpriteLabels()), record[Offset::BattleSprite]);
    m_txtMovement->setText(QString::number(record[Offset::Movement]));
    m_txtPal->setText(QString::number(record[Offset::Palette]));
    select(m_cbDeathSound, rowsOf(deathSoundLabels()), record[Offset::DeathSound]);
    select(m_cbMusic, rowsOf(musicLabels()), record[Offset::Music]);
}

EnemyRecord::GfxInput EnemyGfxTab::input() const
{
    EnemyRecord::GfxInput in;
    in.overworld = choice(m_cbOutSide, rowsOf(overworldSpriteLabels()));
    in.battleSprite = choice(m_cbInside, rowsOf(battleSpriteLabels()));
    in.movement = m_txtMovement->text().toStdString();
    in.palette = m_txtPal->text().toStdString();
    in.deathSound = choice(m_cbDeathSound, rowsOf(deathSoundLabels()));
    in.music = choice(m_cbMusic, rowsOf(musicLabels()));
    return in;
}
