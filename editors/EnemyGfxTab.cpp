/*
 * Shows an enemy's graphics fields and draws two previews from the open image: the overworld
 * picture of the chosen grouping and the battle sprite in the chosen palette. A change in a
 * control, or a change of the document that touches bytes a preview was drawn from, leads to
 * drawPicture() or drawBattlePicture(). Each of them remembers where its picture data lies, so
 * that later changes can be tested against that range. The grouping table is cached between draws,
 * while the battle sprite is decoded anew. The previews follow what the controls show, even before
 * it is written to the image.
 */
#include "editors/EnemyGfxTab.h"

#include "document/DocumentGroupings.h"
#include "document/RomDocument.h"
#include "editors/EnemyControls.h"
#include "records/battle/BattleSpriteTable.h"
#include "records/battle/Compression.h"
#include "records/kinds/RecordKinds.h"
#include "records/png/BattlePng.h"
#include "records/png/GroupPng.h"
#include "records/sprites/SpriteGroupTable.h"
#include "records/sprites/clsSprite.h"
#include "ui/Twips.h"
#include "ui/ValueComboBox.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <algorithm>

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
    // Added ahead of the other fields, because the code below needs this list: the form can hand
    // it out only once add() has made it.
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
    // Without a fill of its own the label would let the frame's background through, and the Dark
    // role set below would not show.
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
    // The label serves as the connection's context object: the connection ends with the label, and
    // the destructor can name it to remove just these connections.
    QObject::connect(m_cbOutSide, &QComboBox::currentIndexChanged, m_pctOutSide, [this] { drawPicture(); });
    m_form.add(frame, {
                          {&kFields["movement"], "txtMovement", 1440, 1560, 1935, 315, 360},
                          {&kFields["battle_sprite"], "cbInside", 6240, 2760, 2415, 315, 5160},
                          {&kFields["palette"], "txtPal", 6240, 3120, 2415, 315, 5160},
                          {&kFields["death_sound"], "cbDeathSound", 6240, 3480, 2415, 315, 5160},
                          {&kFields["music"], "cbMusic", 6240, 3840, 2415, 315, 5160},
                      });
    // The enemy's battle picture stands in the room below Movement, the line under it.
    m_pctBattleSprite = new QLabel(frame);
    m_pctBattleSprite->setObjectName(QStringLiteral("pctBattleSprite"));
    placeTwips(m_pctBattleSprite, 360, 2040, 2175, 2175);
    m_pctBattleSprite->setFrameShape(QFrame::StyledPanel);
    m_pctBattleSprite->setFrameShadow(QFrame::Sunken);
    m_pctBattleSprite->setAlignment(Qt::AlignCenter);
    m_pctBattleSprite->setAutoFillBackground(true);
    m_pctBattleSprite->setBackgroundRole(QPalette::Dark);
    m_lblBattleSprite = new QLabel(frame);
    m_lblBattleSprite->setObjectName(QStringLiteral("lblBattleSprite"));
    // Two lines for a reason why there is no picture; the room right of it is free below the
    // fields' column.
    placeTwips(m_lblBattleSprite, 360, 4260, 4680, 510);
    m_lblBattleSprite->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lblBattleSprite->setWordWrap(true);
    m_lblBattleSprite->setFont(small);
    QObject::connect(m_form.list("battle_sprite"), &QComboBox::currentIndexChanged, m_pctBattleSprite,
                     [this] { drawBattlePicture(); });
    // textChanged comes with each keystroke, so the preview follows the typing; text that is empty
    // or half typed is dealt with in drawBattlePicture().
    if (auto *palette = qobject_cast<QLineEdit *>(m_form.control("palette")))
        QObject::connect(palette, &QLineEdit::textChanged, m_pctBattleSprite,
                         [this] { drawBattlePicture(); });
}

EnemyGfxTab::~EnemyGfxTab()
{
    // The picture's connections call into this tab, which goes before the window's controls.
    QObject::disconnect(m_cbOutSide, nullptr, m_pctOutSide, nullptr);
    // Naming the label as receiver leaves alone the connections that others hold on the same
    // controls.
    QObject::disconnect(m_form.list("battle_sprite"), nullptr, m_pctBattleSprite, nullptr);
    if (QWidget *palette = m_form.control("palette"))
        QObject::disconnect(palette, nullptr, m_pctBattleSprite, nullptr);
    if (m_document) {
        QObject::disconnect(m_document, nullptr, m_pctOutSide, nullptr);
        QObject::disconnect(m_document, nullptr, m_pctBattleSprite, nullptr);
    }
}

// Sets the document the previews read from, which may be nullptr. The cached groupings belong to
// the document before, so they are dropped before the first draw.
void EnemyGfxTab::followDocument(RomDocument *document)
{
    m_document = document;
    m_groupings.reset();
    if (document) {
        QObject::connect(
            document, &RomDocument::changed, m_pctOutSide, [this](quint32 offset, quint32 length) {
                // The frame's tiles, the palettes and the grouping table decide what is drawn.
                const bool frame = m_pictureFrame >= 0 && offset < m_pictureFrame + m_pictureBytes &&
                                   m_pictureFrame < static_cast<long>(offset) + static_cast<long>(length);
                const bool table = SpriteGroupTable::touchesPalettes(offset, length) ||
                                   SpriteGroupTable::touchesTable(offset, length);
                // Dropping the cache makes drawPicture() read the groupings again. A change to the
                // frame's tiles alone keeps it, since the tiles are read through the document at
                // each draw.
                if (table)
                    m_groupings.reset();
                if (frame || table)
                    drawPicture();
            });
        // Kept apart from the connection above, so that a change to one picture's bytes does not
        // redraw the other.
        QObject::connect(document, &RomDocument::changed, m_pctBattleSprite,
                         [this](quint32 offset, quint32 length) {
                             if (battlePictureTouched(offset, length))
                                 drawBattlePicture();
                         });
    }
    drawPicture();
    drawBattlePicture();
}

void EnemyGfxTab::show(const EnemyRecord::Bytes &record)
{
    // Filling the form changes the sprite list and the palette box one after the other, and a draw
    // in between would pair the new sprite with the old palette. The flag holds the battle picture
    // back until both are set. The overworld picture hangs on one control only and is not held
    // back.
    m_showing = true;
    m_form.show(record.data());
    m_showing = false;
    // Called outright, as the draws asked for meanwhile were skipped, and controls that already
    // held the same values send no signal.
    drawBattlePicture();
}

// Both tests compare half-open ranges. With a stream at 1000 of 200 bytes, a change of one byte at
// 1199 touches it (1199 < 1200 and 1000 < 1200), while one at 1200 does not. While no stream is
// remembered, only the table and the palettes count.
bool EnemyGfxTab::battlePictureTouched(long offset, long length) const
{
    // The table's entries and the palettes after them, and the stream the picture comes from.
    if (offset < BattleSpriteTable::kPalettesEnd && BattleSpriteTable::kTable < offset + length)
        return true;
    return m_battleStream >= 0 && offset < m_battleStream + m_battleBytes && m_battleStream < offset + length;
}

void EnemyGfxTab::drawBattlePicture()
{
    if (m_showing)
        return;
    // Forgotten first, so that a return before a new stream is found leaves no range of the former
    // sprite behind.
    m_battleStream = -1;
    // An empty reason leaves the frame and the line blank; any other puts "No picture" in the
    // frame and the reason in the line below and in both tooltips.
    const auto noPicture = [this](const QString &why) {
        m_pctBattleSprite->setPixmap(QPixmap());
        m_pctBattleSprite->setText(why.isEmpty() ? QString() : QStringLiteral("No picture"));
        m_pctBattleSprite->setToolTip(why);
        m_lblBattleSprite->setText(why);
        m_lblBattleSprite->setToolTip(why);
    };
    const ValueComboBox *sprites = m_form.list("battle_sprite");
    const int number = sprites->choice();
    // Tested before the document, so that a stored value the list has no row for is reported even
    // with no image open. The top of the range is the count itself, because number 0 stands for no
    // picture.
    if (number == ValueComboBox::kKeepStored) {
        noPicture(QStringLiteral("Value %1 is no battle sprite (0 to %2)")
                      .arg(sprites->unlistedValue().value_or(0))
                      .arg(BattleSpriteTable::kCount));
        return;
    }
    if (number < 0 || !m_document || !m_document->isOpen()) {
        noPicture(QString());
        return;
    }
    if (number == 0) {
        noPicture(QStringLiteral("Battle sprite 0: the enemy has no battle picture"));
        return;
    }
    const auto *field = qobject_cast<const QLineEdit *>(m_form.control("palette"));
    bool isNumber = false;
    const int palette = field ? field->text().trimmed().toInt(&isNumber) : 0;
    // isNumber starts as false, so a missing palette box ends here too, as do an empty text and
    // one like "12a".
    if (!isNumber || palette < 0) {
        noPicture(QStringLiteral("The palette is no number"));
        return;
    }
    if (palette >= BattleSpriteTable::kPaletteCount) {
        noPicture(QStringLiteral("palette %1 lies past the %2 battle palettes")
                      .arg(palette)
                      .arg(BattleSpriteTable::kPaletteCount));
        return;
    }
    // Lives until the function returns, so the table, the stream and the colours below are read
    // from one look at the file.
    const RomDocument::Reading look(*m_document);
    const ByteReader rom = m_document->reader();
    const long end = m_document->endOffset();
    if (end < BattleSpriteTable::kPalettesEnd) {
        noPicture(QStringLiteral("the image ends at 0x%1, before the battle palettes' end (0x%2)")
                      .arg(end, 6, 16, QLatin1Char('0'))
                      .arg(BattleSpriteTable::kPalettesEnd, 6, 16, QLatin1Char('0')));
        return;
    }
    // The table's entries alone (where the stream lies, its size), then that one stream: the
    // picture is decoded without decoding the other 109.
    const BattleSpriteTable entries = BattleSpriteTable::readStreamsAround(rom, 0, 0, end);
    const BattleSprite &entry = entries.sprite(number);
    // A width of 0 has to stop here as well, because the scale further down divides by it.
    if (entry.offset < 0 || entry.width() == 0) {
        noPicture(QString::fromStdString(entry.error));
        return;
    }
    // Remembered before decoding, with the longest length a stream for this size may have. If
    // decoding fails, a later change to those bytes still brings a new attempt.
    m_battleStream = entry.offset;
    m_battleBytes = BattleSpriteTable::longestStream(entry.bytes());
    // The one stream decoded, to its end marker.
    const Compression::Decoded stream =
        Compression::decode(rom, entry.offset, end, static_cast<std::size_t>(entry.bytes()));
    if (!stream.ok()) {
        noPicture(QStringLiteral("battle sprite %1 (%2, stream at 0x%3): %4")
                      .arg(number)
                      .arg(QString::fromStdString(BattleSpriteTable::sizeName(entry.sizeCode)))
                      .arg(entry.offset, 6, 16, QLatin1Char('0'))
                      .arg(QString::fromStdString(stream.error)));
        return;
    }
    // Now that the end is known, the watched range shrinks to the bytes the stream really takes.
    m_battleBytes = stream.length;
    BattlePicture picture;
    picture.number = number;
    picture.width = entry.width();
    picture.height = entry.height();
    picture.pixels = BattleSpriteTable::pixelsOf(stream.bytes, picture.width, picture.height);
    BattlePng::Colours colours{};
    // Colours are two bytes each, low byte first: 0x1F then 0x7C make 0x7C1F. The palettes lie one
    // after another, so with 16 colours in each, colour 3 of palette 2 would start 2 * (2 * 16 +
    // 3) = 70 bytes past the first.
    for (int i = 0; i < BattleSpriteTable::kPaletteColours; ++i) {
        const long at =
            BattleSpriteTable::kPalettes + 2L * (palette * BattleSpriteTable::kPaletteColours + i);
        colours[static_cast<std::size_t>(i)] =
            SpriteGroupTable::rgbOf(static_cast<std::uint16_t>(rom(at) | rom(at + 1) << 8));
    }
    // The largest whole enlargement that fits, each pixel a block of its colour.
    const QSize room = m_pctBattleSprite->contentsRect().size();
    // Whole-number division, the tighter side deciding: a 64 by 32 picture in a room of 140 by 140
    // allows 2 and 4, so it is drawn at 2. A picture larger than the room would give 0 and is held
    // at 1.
    const int scale = std::max(1, std::min(room.width() / picture.width, room.height() / picture.height));
    const QImage image = BattlePng::picture(picture, colours);
    m_pctBattleSprite->setText(QString());
    // The fast transformation repeats pixels without blending them, which keeps the blocks sharp.
    m_pctBattleSprite->setPixmap(QPixmap::fromImage(
        image.scaled(image.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    m_pctBattleSprite->setProperty("scale", scale);
    const QString line = QStringLiteral("Battle sprite %1, %2\u00D7%3, palette %4")
                             .arg(number)
                             .arg(picture.width)
                             .arg(picture.height)
                             .arg(palette);
    m_lblBattleSprite->setText(line);
    m_lblBattleSprite->setToolTip(line);
    m_pctBattleSprite->setToolTip(QStringLiteral("Battle sprite %1 (stream at 0x%2, %3 bytes), in battle "
                                                 "palette %4 of the image")
                                      .arg(number)
                                      .arg(entry.offset, 6, 16, QLatin1Char('0'))
                                      .arg(m_battleBytes)
                                      .arg(palette));
}

// Draws the frame facing down of the grouping chosen in the list, or says why there is none. It
// runs on a change of the list, on a document change that touches its bytes, and when the document
// is set.
void EnemyGfxTab::drawPicture()
{
    const int row = m_cbOutSide->choice();
    // Forgotten until a frame is found: while it is -1, only changes to the grouping table or the
    // palettes lead to a redraw.
    m_pictureFrame = -1;
    const auto noPicture = [this](const QString &why) {
        m_pctOutSide->setPixmap(QPixmap());
        m_pctOutSide->setText(why.isEmpty() ? QString() : QStringLiteral("No picture"));
        m_pctOutSide->setToolTip(why);
        m_lblOutSidePic->setText(why);
        m_lblOutSidePic->setToolTip(why);
    };
    if (row == ValueComboBox::kKeepStored) {
        // Groupings are counted from 0 and 0 is a real one, so the highest is one less than the
        // count, unlike the battle sprites above.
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
    if (!m_groupings)
        m_groupings = DocumentGroupings::read(*m_document);
    // A reference into the cache, good only until m_groupings is next reset.
    const SpriteGroupTable &table = *m_groupings;
    const SpriteGrouping &grouping = table.grouping(row);
    // A grouping that could not be read gives its own error as the reason; its frames are not
    // looked at.
    if (!grouping.ok()) {
        noPicture(QString::fromStdString(grouping.error));
        return;
    }
    const GroupFrame &down = grouping.frames[SpriteGroupTable::kFacingDown];
    const clsSprite frame = SpriteGroupTable::frame(grouping, down.offset, m_document->reader());
    // The range that the handler in followDocument() tests changes against: this one frame, not
    // the grouping's others.
    m_pictureFrame = down.offset;
    m_pictureBytes = grouping.frameBytes();
    // Twice the size where the room allows it, each sprite pixel a block of its colour.
    const QSize room = m_pctOutSide->contentsRect().size();
    // Both sides must fit when doubled: in a room of 140 by 95, a frame of 32 by 48 needs 64 by 96
    // and so stays at its own size.
    const int scale =
        frame.pixelWidth() * 2 <= room.width() && frame.pixelHeight() * 2 <= room.height() ? 2 : 1;
    // The tiles are stored one way round only; the mirrored flag that came with the frame's
    // pointer decides whether the picture is flipped.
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
    // The offset is padded to six hex digits, and the fourth argument is empty for a frame that is
    // not mirrored, so the sentence reads on without a gap.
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
