#include "editors/EnemyGfxTab.h"

#include "document/RomDocument.h"
#include "editors/EnemyControls.h"
#include "lists/LabelLists.h"
#include "records/sprites/clsSprite.h"
#include "records/sprites/mdSprite.h"
#include "sprites/SpriteDrawing.h"
#include "ui/Twips.h"
#include "ui/ValueComboBox.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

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
    // The picture stands in the room right of the list, above the battle sprite's column.
    m_pctOutSide = new QLabel(frame);
    m_pctOutSide->setObjectName(QStringLiteral("pctOutSide"));
    placeTwips(m_pctOutSide, 5520, 960, 2160, 1500);
    m_pctOutSide->setFrameShape(QFrame::StyledPanel);
    m_pctOutSide->setFrameShadow(QFrame::Sunken);
    m_pctOutSide->setAlignment(Qt::AlignCenter);
    m_pctOutSide->setAutoFillBackground(true);
    m_pctOutSide->setBackgroundRole(QPalette::Dark);
    // The game links an overworld sprite value to its pictures through tables of its own;
    // the line under the picture says which picture this is, so nobody takes it for more.
    m_lblOutSidePic = new QLabel(frame);
    m_lblOutSidePic->setObjectName(QStringLiteral("lblOutSidePic"));
    placeTwips(m_lblOutSidePic, 5520, 2475, 2160, 255);
    m_lblOutSidePic->setAlignment(Qt::AlignCenter);
    QFont small = m_lblOutSidePic->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_lblOutSidePic->setFont(small);
    QObject::connect(m_cbOutSide, &QComboBox::currentIndexChanged, m_pctOutSide, [this] { drawPicture(); });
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

EnemyGfxTab::~EnemyGfxTab()
{
    // The picture's connections call into this tab, which goes before the window's controls.
    QObject::disconnect(m_cbOutSide, nullptr, m_pctOutSide, nullptr);
    if (m_document)
        QObject::disconnect(m_document, nullptr, m_pctOutSide, nullptr);
}

int EnemyGfxTab::pictureSprite(int row)
{
    // The game finds the pictures of an overworld sprite value through tables of its own
    // that this program does not read; the picture is the sprite table's entry of the same
    // number, as the sprite editor shows it under that number.
    if (row < 0 || row >= static_cast<int>(overworldSpriteLabels().size()) || row >= kSpriteCount)
        return -1;
    return row;
}

void EnemyGfxTab::followDocument(RomDocument *document)
{
    m_document = document;
    if (document) {
        QObject::connect(document, &RomDocument::changed, m_pctOutSide,
                         [this](quint32 offset, quint32 length) {
                             if (m_pictureSprite < 0)
                                 return;
                             const SpriteEntry &entry = Sprites[static_cast<std::size_t>(m_pictureSprite)];
                             const std::uint64_t first = static_cast<std::uint32_t>(entry.address);
                             const std::uint64_t end = first + std::uint64_t{32} * entry.width * entry.height;
                             if (offset < end && std::uint64_t{offset} + length > first)
                                 drawPicture();
                         });
    }
    drawPicture();
}

void EnemyGfxTab::drawPicture()
{
    const int row = m_cbOutSide->choice();
    const int number = pictureSprite(row);
    clsSprite sprite;
    if (number >= 0 && m_document && m_document->isOpen()) {
        const SpriteEntry &entry = Sprites[static_cast<std::size_t>(number)];
        sprite.Initialize(entry.width, entry.height, entry.palette, entry.address, m_document->reader());
    }
    m_pictureSprite = sprite.isLoaded() ? number : -1;
    if (!sprite.isLoaded()) {
        m_pctOutSide->setPixmap(QPixmap());
        m_pctOutSide->setText(row == ValueComboBox::kKeepStored ? QStringLiteral("No picture\nfor this value")
                                                                : QString());
        m_pctOutSide->setToolTip(QString());
        m_lblOutSidePic->clear();
        return;
    }
    // Twice the size where the room allows it, each sprite pixel a block of its colour.
    const QSize room = m_pctOutSide->contentsRect().size();
    const int scale =
        sprite.pixelWidth() * 2 <= room.width() && sprite.pixelHeight() * 2 <= room.height() ? 2 : 1;
    const QImage picture = SpriteDrawing::Picture(sprite);
    m_pctOutSide->setPixmap(QPixmap::fromImage(
        picture.scaled(picture.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    m_pctOutSide->setProperty("scale", scale);
    m_pctOutSide->setToolTip(QStringLiteral("Sprite #%1 of the sprite editor, in its palette").arg(number));
    m_lblOutSidePic->setText(QStringLiteral("Sprite editor's #%1").arg(number));
}

ValueComboBox *EnemyGfxTab::selector() const
{
    return m_cbGfxEnemies;
}

void EnemyGfxTab::show(const EnemyRecord::Bytes &record)
{
    m_cbOutSide->showValue(EnemyRecord::word(record, Offset::Overworld));
    m_cbInside->showValue(EnemyRecord::word(record, Offset::BattleSprite));
    m_txtMovement->setText(QString::number(EnemyRecord::word(record, Offset::Movement)));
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
