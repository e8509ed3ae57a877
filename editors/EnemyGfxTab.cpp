#include "editors/EnemyGfxTab.h"

#include "document/DocumentGroupings.h"
#include "document/RomDocument.h"
#include "editors/EnemyControls.h"
#include "records/kinds/RecordKinds.h"
#include "records/png/GroupPng.h"
#include "records/sprites/SpriteGroupTable.h"
#include "records/sprites/clsSprite.h"
#include "ui/Twips.h"
#include "ui/ValueComboBox.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>

namespace
{
using Place = RecordForm::Place;
constexpr auto kTwips = RecordForm::Units::Twips;
constexpr const FieldTable &kFields = EnemyRecord::kFields;
} // namespace

EnemyGfxTab::EnemyGfxTab(QGroupBox *frame, int &labelIndex)
    : m_cbGfxEnemies(RecordForm::comboBox(frame, QStringLiteral("cbGfxEnemies"), kTwips,
                                          QRect(1440, 480, 3855, 315), EnemyControls::kListRows)),
      m_form(RecordKinds::enemies, kTwips, &labelIndex)
{
    RecordForm::caption(frame, labelIndex, QStringLiteral("Enemy:"), 360, m_cbGfxEnemies);
    m_form.setListRows(EnemyControls::kListRows);
    m_form.add(frame, {{&kFields["outside_pic"], "cbOutSide", 1440, 960, 3855, 315, 360}});
    m_cbOutSide = m_form.list("outside_pic");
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
    // The line under the picture names the grouping it comes from, its size and palette.
    m_lblOutSidePic = new QLabel(frame);
    m_lblOutSidePic->setObjectName(QStringLiteral("lblOutSidePic"));
    // As wide as the room between the lists allows, centred under the picture.
    placeTwips(m_lblOutSidePic, 4320, 2475, 4560, 255);
    m_lblOutSidePic->setAlignment(Qt::AlignCenter);
    QFont small = m_lblOutSidePic->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_lblOutSidePic->setFont(small);
    QObject::connect(m_cbOutSide, &QComboBox::currentIndexChanged, m_pctOutSide, [this] { drawPicture(); });
    m_form.add(frame, {
                          {&kFields["movement"], "txtMovement", 1440, 1560, 1935, 315, 360},
                          {&kFields["battle_sprite"], "cbInside", 6240, 2760, 2415, 315, 5160},
                          {&kFields["palette"], "txtPal", 6240, 3120, 2415, 315, 5160},
                          {&kFields["death_sound"], "cbDeathSound", 6240, 3480, 2415, 315, 5160},
                          {&kFields["music"], "cbMusic", 6240, 3840, 2415, 315, 5160},
                      });
}

EnemyGfxTab::~EnemyGfxTab()
{
    // The picture's connections call into this tab, which goes before the window's controls.
    QObject::disconnect(m_cbOutSide, nullptr, m_pctOutSide, nullptr);
    if (m_document)
        QObject::disconnect(m_document, nullptr, m_pctOutSide, nullptr);
}

void EnemyGfxTab::followDocument(RomDocument *document)
{
    m_document = document;
    if (document) {
        QObject::connect(
            document, &RomDocument::changed, m_pctOutSide, [this](quint32 offset, quint32 length) {
                // The frame's tiles, the palettes and the grouping table decide what is drawn.
                const bool frame = m_pictureFrame >= 0 && offset < m_pictureFrame + m_pictureBytes &&
                                   m_pictureFrame < static_cast<long>(offset) + static_cast<long>(length);
                if (frame || SpriteGroupTable::touchesPalettes(offset, length) ||
                    SpriteGroupTable::touchesTable(offset, length))
                    drawPicture();
            });
    }
    drawPicture();
}

void EnemyGfxTab::drawPicture()
{
    const int row = m_cbOutSide->choice();
    m_pictureFrame = -1;
    const auto noPicture = [this](const QString &why) {
        m_pctOutSide->setPixmap(QPixmap());
        m_pctOutSide->setText(why.isEmpty() ? QString() : QStringLiteral("No picture"));
        m_pctOutSide->setToolTip(why);
        m_lblOutSidePic->setText(why);
        m_lblOutSidePic->setToolTip(why);
    };
    if (row == ValueComboBox::kKeepStored) {
        noPicture(QStringLiteral("Value %1 is no sprite grouping (0 to %2)")
                      .arg(m_cbOutSide->unlistedValue().value_or(0))
                      .arg(SpriteGroupTable::kCount - 1));
        return;
    }
    if (row < 0 || !m_document || !m_document->isOpen()) {
        noPicture(QString());
        return;
    }
    // The game finds an enemy's overworld picture by its grouping: the frame facing down, in
    // the grouping's palette, flipped where the pointer says so.
    const SpriteGroupTable table = DocumentGroupings::read(*m_document);
    const SpriteGrouping &grouping = table.grouping(row);
    if (!grouping.ok()) {
        noPicture(QString::fromStdString(grouping.error));
        return;
    }
    const GroupFrame &down = grouping.frames[SpriteGroupTable::kFacingDown];
    const clsSprite frame = SpriteGroupTable::frame(grouping, down.offset, m_document->reader());
    m_pictureFrame = down.offset;
    m_pictureBytes = grouping.frameBytes();
    // Twice the size where the room allows it, each sprite pixel a block of its colour.
    const QSize room = m_pctOutSide->contentsRect().size();
    const int scale =
        frame.pixelWidth() * 2 <= room.width() && frame.pixelHeight() * 2 <= room.height() ? 2 : 1;
    const QImage picture =
        GroupPng::framePicture(frame, table.colours(grouping.palette), down.mirrored(), true);
    m_pctOutSide->setText(QString());
    m_pctOutSide->setPixmap(QPixmap::fromImage(
        picture.scaled(picture.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    m_pctOutSide->setProperty("scale", scale);
    const QString line = QStringLiteral("Grouping %1, %2\u00D7%3 tiles, palette %4")
                             .arg(row)
                             .arg(grouping.columns)
                             .arg(grouping.rows)
                             .arg(grouping.palette);
    m_lblOutSidePic->setText(line);
    m_lblOutSidePic->setToolTip(line);
    m_pctOutSide->setToolTip(QStringLiteral("Grouping %1, facing down (frame %2 at 0x%3%4), in palette %5 "
                                            "of the image")
                                 .arg(row)
                                 .arg(SpriteGroupTable::kFacingDown)
                                 .arg(down.offset, 6, 16, QLatin1Char('0'))
                                 .arg(down.mirrored() ? QStringLiteral(", drawn mirrored") : QString())
                                 .arg(grouping.palette));
}

ValueComboBox *EnemyGfxTab::selector() const
{
    return m_cbGfxEnemies;
}
