/*
 * Shows one sprite grouping at a time, lets the user paint its frames and edit the eight sprite
 * palettes, and moves frames out to and in from PNG sheets. showGroup reads a grouping into
 * m_group and its distinct frames into m_frames, while m_slotFrame says which frame each pointer
 * slot shows; arrange, draw and slotRect then place the slots on the surface. Mouse positions pass
 * through UnsavedPaint and come back as pixelOfCell, setPixel and pixelsSet calls, so paint stays
 * in m_frames until savedPatch turns it into a patch. Palette edits skip that path and go to the
 * document at once. Its changed signal brings both kinds of write back to documentChanged, which
 * rereads or redraws what they touched.
 */
#include "sprites/frmSpriteGroups.h"
#include "sprites/PictureFileDialog.h"

#include "document/DocumentGroupings.h"
#include "records/kinds/EnemyRecord.h"
#include "records/png/GroupPng.h"
#include "sprites/PictureBox.h"
#include "sprites/ShapeSquare.h"
#include "ui/FileDialogOption.h"
#include "ui/UserMessages.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPoint>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

namespace
{

const QString kTitle = QStringLiteral("Sprite Groups");
constexpr int kSwatch = 18;  // side of a paint colour on the swatch row
constexpr int kCell = 13;    // side of a colour on the palettes
constexpr int kCaption = 14; // room above each frame for its pointer number
constexpr int kSlotsPerRow = 8;

} // namespace

// Builds the controls and connects them before the first grouping is shown, because showGroup
// writes to the labels, surfaces and number box made here. With no image open the window comes up
// without a grouping.
frmSpriteGroups::frmSpriteGroups(RomDocument *document, QWidget *parent)
    : QWidget(parent), UnsavedPaint(this, document, kTitle), m_document(document)
{
    setObjectName(QStringLiteral("frmSpriteGroups"));
    setWindowIcon(QIcon(QStringLiteral(":/assets/spriteeditor.xpm")));
    // Where the desktop first places it, and room for a row of eight frames of most groupings.
    setProperty("desktopPosition", QPoint(560, 30));
    setMinimumSize(600, 560);
    resize(minimumSize());
    // QColorDialog returns an invalid colour on Cancel; turning that into nullopt lets
    // paletteClicked tell a cancelled choice from black.
    chooseColour = [this](const QColor &initial, const QString &title) -> std::optional<QColor> {
        const QColor chosen = QColorDialog::getColor(initial, this, title);
        if (!chosen.isValid())
            return std::nullopt;
        return chosen;
    };

    auto *top = new QHBoxLayout;
    auto *caption = new QLabel(QStringLiteral("&Grouping:"));
    udGroup = new QSpinBox;
    udGroup->setObjectName(QStringLiteral("udGroup"));
    udGroup->setRange(0, SpriteGroupTable::kCount - 1);
    udGroup->setToolTip(
        QStringLiteral("Sprite grouping (0 to 463): the number an enemy's \"Outside Pic\" names"));
    caption->setBuddy(udGroup);
    lblGroupInfo = new QLabel;
    lblGroupInfo->setObjectName(QStringLiteral("lblGroupInfo"));
    top->addWidget(caption);
    top->addWidget(udGroup);
    top->addWidget(lblGroupInfo, 1);

    lblGroupUsers = new QLabel;
    lblGroupUsers->setObjectName(QStringLiteral("lblGroupUsers"));
    lblGroupUsers->setWordWrap(true);
    lblGroupUsers->setTextInteractionFlags(Qt::TextSelectableByMouse);

    pctGroupBorder = new QScrollArea;
    pctGroupBorder->setObjectName(QStringLiteral("pctGroupBorder"));
    pctGroupBorder->setBackgroundRole(QPalette::Dark);
    pctGroupBorder->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pctGroupBorder->setFocusPolicy(Qt::NoFocus);
    // Two rows of the larger frames, without scrolling.
    pctGroupBorder->setMinimumHeight(2 * (kCaption + 40 * 2 + kGap) + kGap);
    pctGroup = new PictureBox;
    pctGroup->setObjectName(QStringLiteral("pctGroup"));
    pctGroup->setBackColor(palette().color(QPalette::Dark));
    pctGroup->setCursor(Qt::CrossCursor);
    pctGroup->resizeSurface(0, 0);
    pctGroupBorder->setWidget(pctGroup);
    // The viewport, not the scroll area, has the width that arrange measures, so its resize events
    // are the ones eventFilter watches.
    pctGroupBorder->viewport()->installEventFilter(this);

    const auto button = [this](const char *name, const QString &text, const QString &tip) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        return b;
    };
    cmdGroupSave = button("cmdGroupSave", QStringLiteral("Save Group"),
                          QStringLiteral("Write the painted frames into the image as one step"));
    cmdGroupUndo = button("cmdGroupUndo", QStringLiteral("Undo Changes"),
                          QStringLiteral("Take back the last stroke of paint not yet saved"));
    cmdGroupExport = button("cmdGroupExport", QStringLiteral("Export Sheet..."),
                            QStringLiteral("Save the grouping's frames as one PNG sheet: each frame once, as "
                                           "stored, in its palette, colour 0 transparent"));
    cmdGroupImport = button("cmdGroupImport", QStringLiteral("Import Sheet..."),
                            QStringLiteral("Paint a PNG sheet of this grouping's size and colours onto its "
                                           "frames; Save Group keeps it"));
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {cmdGroupSave, cmdGroupUndo, cmdGroupExport, cmdGroupImport})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto *middle = new QHBoxLayout;
    middle->addWidget(pctGroupBorder, 1);
    middle->addLayout(buttons);

    lblGroupShared = new QLabel;
    lblGroupShared->setObjectName(QStringLiteral("lblGroupShared"));
    lblGroupShared->setWordWrap(true);

    // The paint colours: the grouping's palette, one row; left and right click choose.
    pctGroupColors = new PictureBox;
    pctGroupColors->setObjectName(QStringLiteral("pctGroupColors"));
    pctGroupColors->setCursor(Qt::PointingHandCursor);
    pctGroupColors->setToolTip(QStringLiteral("The grouping's colours: left click for the left button, "
                                              "right click for the right button"));
    // One row of sixteen 18-pixel squares, 288 by 18 in all. The click handler below divides by
    // the same kSwatch, so the drawing and the click must change together.
    pctGroupColors->resizeSurface(kSwatch * 16, kSwatch);
    shpGroupRClick = new ShapeSquare(this);
    shpGroupRClick->setObjectName(QStringLiteral("shpGroupRClick"));
    shpGroupRClick->setToolTip(QStringLiteral("Right-button colour"));
    shpGroupLClick = new ShapeSquare(this);
    shpGroupLClick->setObjectName(QStringLiteral("shpGroupLClick"));
    shpGroupLClick->setToolTip(QStringLiteral("Left-button colour"));
    for (ShapeSquare *s : {shpGroupLClick, shpGroupRClick})
        s->setFixedSize(kSwatch, kSwatch);
    setButtonSquares(shpGroupLClick, shpGroupRClick);
    auto *paintRow = new QHBoxLayout;
    paintRow->addWidget(pctGroupColors);
    paintRow->addSpacing(8);
    paintRow->addWidget(shpGroupLClick);
    paintRow->addWidget(shpGroupRClick);
    paintRow->addStretch(1);

    auto *palettesCaption =
        new QLabel(QStringLiteral("Palettes of the image (click a colour to change it):"));
    pctPalettes = new PictureBox;
    pctPalettes->setObjectName(QStringLiteral("pctPalettes"));
    pctPalettes->setCursor(Qt::PointingHandCursor);
    // The first 24 pixels of each row hold the palette number and the colours begin right of them:
    // 24 + 13 * 16 = 232 pixels wide. drawPalettes and paletteClicked count from the same 24.
    pctPalettes->resizeSurface(24 + kCell * 16, kCell * SpriteGroupTable::kPaletteCount);
    pctPalettes->setToolTip(
        QStringLiteral("The eight sprite palettes, 0 at the top; the grouping's own is "
                       "marked. A click changes a colour, for every picture drawn in it."));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(top);
    layout->addWidget(lblGroupUsers);
    layout->addLayout(middle, 1);
    layout->addWidget(lblGroupShared);
    layout->addLayout(paintRow);
    layout->addWidget(palettesCaption);
    layout->addWidget(pctPalettes);

    // The question about unsaved paint comes before showGroup, since showGroup replaces the frames
    // that hold the paint. If the user stays or no image is open, the box goes back to the
    // grouping still shown, with its signal blocked so that this does not count as another step.
    // The max turns the negative m_shown of a window that has shown nothing into 0, the box's
    // lowest value.
    connect(udGroup, qOverload<int>(&QSpinBox::valueChanged), this, [this](int g) {
        if (g == m_shown)
            return;
        if (!leaveUnsavedPaint(QStringLiteral("showing grouping %1").arg(g)) || !showGroup(g)) {
            const QSignalBlocker blocker(udGroup);
            udGroup->setValue(std::max(0, m_shown));
        }
    });
    // The last argument tells a press from a move, so that paintWithButton can tell where a stroke
    // begins.
    connect(pctGroup, &PictureBox::mouseDown, this,
            [this](int b, Qt::KeyboardModifiers, QPointF at) { paintAt(b, at, true); });
    connect(pctGroup, &PictureBox::mouseMoved, this,
            [this](int b, Qt::KeyboardModifiers, QPointF at) { paintAt(b, at, false); });
    // A click at x = 40 gives 40 / 18 = 2, the third colour. A result outside 0 to 15 is dropped
    // by chooseSwatch.
    connect(pctGroupColors, &PictureBox::mouseDown, this, [this](int b, Qt::KeyboardModifiers, QPointF at) {
        chooseSwatch(static_cast<int>(at.x()) / kSwatch, b);
    });
    connect(pctPalettes, &PictureBox::mouseDown, this,
            [this](int, Qt::KeyboardModifiers, QPointF at) { paletteClicked(at); });
    connect(cmdGroupSave, &QPushButton::clicked, this, &frmSpriteGroups::saveGroup);
    connect(cmdGroupUndo, &QPushButton::clicked, this, [this] { undoStroke(); });
    connect(cmdGroupExport, &QPushButton::clicked, this, &frmSpriteGroups::exportSheet);
    connect(cmdGroupImport, &QPushButton::clicked, this, &frmSpriteGroups::importSheet);
    cmdGroupUndo->setEnabled(false);
    addSaveKey([this] { saveGroup(); });
    if (m_document)
        connect(m_document, &RomDocument::changed, this, &frmSpriteGroups::documentChanged);
    if (m_document && m_document->isOpen())
        showGroup(0);
    // The starting colours are chosen after showGroup, because chooseSwatch looks them up in the
    // palette of the grouping shown.
    chooseSwatch(1, PictureBox::LeftButton);
    chooseSwatch(0, PictureBox::RightButton);
    udGroup->setFocus(Qt::OtherFocusReason);
}

// Tells the user when no image is open, so a caller only has to return on false. showGroup checks
// for itself instead and stays silent.
bool frmSpriteGroups::imageOpen()
{
    if (m_document && m_document->isOpen())
        return true;
    requireOpenRom(this, m_document);
    return false;
}

// A grouping that could not be read has no palette number to go by; palette 0 stands in so that
// the paint colours can still be looked up.
std::array<std::uint32_t, SpriteGroupTable::kPaletteColours> frmSpriteGroups::colours() const
{
    return m_table.colours(m_group.ok() ? m_group.palette : 0);
}

// Replaces the shown grouping and its frames without asking about paint, so a caller must have
// settled that first. False means no image was open and nothing was altered. A grouping that
// cannot be decoded still counts as shown and returns true: its frames are empty, draw shrinks the
// surface to nothing and updateTexts gives the error.
bool frmSpriteGroups::showGroup(int g)
{
    if (!m_document || !m_document->isOpen())
        return false;
    // The table is read again only when it may have changed since (a write to it, the image
    // opened again): choosing another grouping reads only that grouping's frames.
    if (!m_tableRead) {
        m_table = DocumentGroupings::read(*m_document);
        m_tableRead = true;
    }
    m_group = m_table.grouping(g);
    m_shown = g;
    m_frames.clear();
    m_slotFrame.clear();
    // What the paint is laid on: the grouping's pointer and its own bytes (its size, palette
    // and frame pointers), and each frame's bytes.
    std::vector<ReadBytes> read;
    // Reads a run of bytes and records it in the same step, so what is decoded and what the paint
    // is laid on cannot differ. The bytes are returned as a copy, which stays valid when a later
    // push_back moves the contents of read.
    const auto readRun = [this, &read](long offset, long count) {
        read.push_back({offset, m_document->read(offset, static_cast<std::size_t>(count))});
        return read.back().bytes;
    };
    // Pointers are four bytes each, so grouping 10 has its own at kPointerTable + 40. This run is
    // recorded even when the grouping cannot be decoded.
    readRun(SpriteGroupTable::kPointerTable + 4L * g, 4);
    if (m_group.ok()) {
        // The head is followed by two bytes for each slot: a grouping of 16 slots takes kHeadSize
        // + 32 bytes.
        readRun(m_group.offset, SpriteGroupTable::kHeadSize + 2 * static_cast<long>(m_group.frames.size()));
        const std::vector<long> offsets = m_group.distinctFrames();
        for (const long offset : offsets) {
            // Each frame's bytes are read once: the tiles are made of them, and they are what
            // the paint is laid on.
            const std::vector<std::uint8_t> bytes = readRun(offset, m_group.frameBytes());
            m_frames.push_back(
                SpriteGroupTable::frame(m_group, offset, [&bytes, offset](long at) -> std::uint8_t {
                    // The decoder asks by image offset, the run counts from 0. A run shorter than
                    // the frame, as at the end of the image, gives 0 for the bytes it lacks
                    // instead of reading past the vector.
                    const long i = at - offset;
                    return i >= 0 && i < static_cast<long>(bytes.size()) ? bytes[static_cast<std::size_t>(i)]
                                                                         : 0;
                }));
        }
        // Slots that point to the same offset share one frame: with distinct offsets A and B, the
        // slots A, B, A become 0, 1, 0. Paint on a shared frame therefore shows in each of its
        // slots. The index is used unchecked later, so distinctFrames has to hold the offset of
        // every slot.
        for (const GroupFrame &f : m_group.frames)
            m_slotFrame.push_back(
                static_cast<int>(std::find(offsets.begin(), offsets.end(), f.offset) - offsets.begin()));
    }
    {
        // showGroup is also reached from readAgain and documentChanged, so the box is set here,
        // with its signal blocked to keep it from asking for a grouping again.
        const QSignalBlocker blocker(udGroup);
        udGroup->setValue(g);
    }
    // arrange must come before draw: slotRect works from m_scale and m_perRow, which still belong
    // to the previous grouping until then.
    arrange();
    draw();
    drawPalettes();
    readFrom(std::move(read));
    return true;
}

void frmSpriteGroups::arrange()
{
    // Small frames three or four times enlarged, large ones twice; as many in a row as the
    // room allows, at most eight (a row of the game's directions).
    const int w = std::max(1, m_group.columns * 8);
    // A frame 16 pixels wide is shown 64 wide, one of 24 is shown 72 wide and one of 32 is 64
    // again, so the common widths take about the same room. The max above keeps the width positive
    // for a grouping without columns.
    m_scale = w <= 16 ? 4 : w <= 24 ? 3 : 2;
    // The room is never taken as less than one frame with a gap on either side; a narrower
    // viewport scrolls instead.
    const int room = std::max(w * m_scale + 2 * kGap, pctGroupBorder->viewport()->width());
    // One gap is the left margin, and each slot then takes its width and one more gap. The lower
    // bound of 1 matters because slotRect divides by m_perRow.
    m_perRow = std::clamp((room - kGap) / (w * m_scale + kGap), 1, kSlotsPerRow);
}

bool frmSpriteGroups::eventFilter(QObject *watched, QEvent *event)
{
    // The frames fill the room the picture's holder has, whatever the window's size.
    if (watched == pctGroupBorder->viewport() && event->type() == QEvent::Resize) {
        const int before = m_perRow;
        arrange();
        // The scale follows from the grouping's width alone, so a resize can change only the
        // number of slots in a row. Redrawing is left out when that stays the same, which keeps
        // dragging the window's edge cheap.
        if (m_perRow != before)
            draw();
    }
    // The event is passed on, not swallowed, so the scroll area still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

// Where slot k's pixels lie on the surface, without its caption. With eight in a row, slot 10 is
// in column 2 of row 1; for frames of 2 by 3 tiles at scale 4 that puts it at x = kGap + 2 * (64 +
// kGap) and y = 14 + (96 + 14 + kGap). Drawing and hit testing both use this, so they cannot
// disagree.
QRect frmSpriteGroups::slotRect(int k) const
{
    const int w = m_group.columns * 8 * m_scale, h = m_group.rows * 8 * m_scale;
    return QRect(kGap + (k % m_perRow) * (w + kGap), kCaption + (k / m_perRow) * (h + kCaption + kGap), w, h);
}

// Redraws every slot, its number and the paint colours from m_frames and the grouping's palette,
// so unsaved paint is included. It relies on arrange having run for this grouping.
void frmSpriteGroups::draw()
{
    if (!m_group.ok() || m_frames.empty()) {
        pctGroup->resizeSurface(0, 0);
        pctGroup->update();
        return;
    }
    const int slotCount = static_cast<int>(m_group.frames.size());
    // The end of the first row gives the width, as no row is longer, and the last slot gives the
    // height. With 5 slots and 8 in a row, slot 4 settles both. QRect's right and bottom are the
    // last pixels inside, hence the + 1.
    const QRect last = slotRect(std::min(slotCount, m_perRow) - 1);
    const QRect bottom = slotRect(slotCount - 1);
    pctGroup->resizeSurface(last.right() + 1 + kGap, bottom.bottom() + 1 + kGap);
    const auto palette = colours();
    // Each frame pixel a block of the surface, written straight into its lines (a scaled
    // drawImage of every slot costs the toolkit's image scaling each time).
    QImage &surface = pctGroup->surface();
    const int width = m_group.columns * 8, height = m_group.rows * 8;
    for (int k = 0; k < slotCount; ++k) {
        const clsSprite &frame = m_frames[static_cast<std::size_t>(m_slotFrame[static_cast<std::size_t>(k)])];
        const bool mirrored = m_group.frames[static_cast<std::size_t>(k)].mirrored();
        const QRect at = slotRect(k);
        for (int y = 0; y < height; ++y) {
            for (int dy = 0; dy < m_scale; ++dy) {
                // Writing the line as QRgb needs a surface of 32 bits per pixel. The pointer
                // starts at the slot's left edge, so x * m_scale + dx counts within the slot.
                auto *line =
                    reinterpret_cast<QRgb *>(surface.scanLine(at.top() + y * m_scale + dy)) + at.left();
                for (int x = 0; x < width; ++x) {
                    // Colour 0 opaque: it is a colour one paints with, and the frame's edge shows.
                    const QRgb colour = palette[frame.GetPix(mirrored ? width - 1 - x : x, y)];
                    for (int dx = 0; dx < m_scale; ++dx)
                        line[x * m_scale + dx] = colour;
                }
            }
        }
    }
    // The numbers and borders are painted after the pixels are written, and through a painter
    // opened only once the direct writes are done.
    QPainter painter(&surface);
    for (int k = 0; k < slotCount; ++k) {
        const GroupFrame &f = m_group.frames[static_cast<std::size_t>(k)];
        const QRect at = slotRect(k);
        painter.setPen(f.mirrored() ? QColor(255, 170, 0) : QColor(Qt::white));
        painter.drawText(QRect(at.left(), at.top() - kCaption, at.width(), kCaption),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         f.mirrored() ? QStringLiteral("%1 \u2194").arg(k) : QString::number(k));
        // A one-pixel outline is drawn one pixel beyond the width and height of its rectangle.
        // Moving the top left corner out by one therefore puts the border just outside the frame
        // on all sides, where drawPixel's blocks do not paint over it.
        if (f.mirrored())
            painter.drawRect(at.adjusted(-1, -1, 0, 0));
    }
    painter.end();
    pctGroup->update();
    // The paint colours are the grouping's.
    QPainter swatches(&pctGroupColors->surface());
    for (int i = 0; i < 16; ++i) {
        swatches.fillRect(i * kSwatch, 0, kSwatch, kSwatch,
                          QColor::fromRgb(palette[static_cast<std::size_t>(i)]));
        swatches.setPen(Qt::black);
        // The outline adds one pixel to the size given, so 17 fills the 18-pixel square exactly.
        swatches.drawRect(i * kSwatch, 0, kSwatch - 1, kSwatch - 1);
    }
    swatches.end();
    pctGroupColors->update();
    // The two squares keep their colour numbers but must show them in this grouping's palette. The
    // lambda refers to the local array and is valid only during this call.
    showButtonColours([&palette](int i) { return palette[static_cast<std::size_t>(i)]; });
}

// Draws the palettes from m_table, so the table has to be read again before this when the image's
// colours changed.
void frmSpriteGroups::drawPalettes()
{
    QImage &surface = pctPalettes->surface();
    surface.fill(palette().color(QPalette::Window));
    QPainter painter(&surface);
    painter.setPen(palette().color(QPalette::WindowText));
    for (int p = 0; p < SpriteGroupTable::kPaletteCount; ++p) {
        const auto row = m_table.colours(p);
        const bool own = m_group.ok() && m_group.palette == p;
        painter.drawText(QRect(0, p * kCell, 22, kCell), Qt::AlignRight | Qt::AlignVCenter,
                         own ? QStringLiteral("\u25B6%1").arg(p) : QString::number(p));
        // Each colour fills 12 of its 13 pixels; the pixel left over shows the window's colour as
        // a grid line. A click on that line still counts for the colour beside it.
        for (int i = 0; i < 16; ++i)
            painter.fillRect(24 + i * kCell, p * kCell, kCell - 1, kCell - 1,
                             QColor::fromRgb(row[static_cast<std::size_t>(i)]));
    }
    painter.end();
    pctPalettes->update();
}

// Works out every label and button afresh from the grouping, the table and the image. It runs on
// each change of the paint's state, because the asterisk and the notice about changed bytes depend
// on it.
void frmSpriteGroups::updateTexts()
{
    if (!m_group.ok()) {
        // Before the first grouping is shown there is no error to report, so the line stays empty.
        lblGroupInfo->setText(
            m_shown < 0 ? QString() : QStringLiteral("No picture: ") + QString::fromStdString(m_group.error));
        lblGroupUsers->clear();
        lblGroupShared->clear();
        for (QPushButton *b : {cmdGroupSave, cmdGroupExport, cmdGroupImport})
            b->setEnabled(false);
        return;
    }
    for (QPushButton *b : {cmdGroupSave, cmdGroupExport, cmdGroupImport})
        b->setEnabled(true);
    int mirrored = 0;
    for (const GroupFrame &f : m_group.frames)
        mirrored += f.mirrored() ? 1 : 0;
    lblGroupInfo->setText(
        QStringLiteral("%1\u00D7%2 tiles, palette %3, %4 pointers to %5 frames%6%7")
            .arg(m_group.columns)
            .arg(m_group.rows)
            .arg(m_group.palette)
            .arg(m_group.frames.size())
            .arg(m_frames.size())
            .arg(mirrored ? QStringLiteral(", %1 mirrored (\u2194)").arg(mirrored) : QString())
            .arg(hasUnsavedPaint() ? QStringLiteral(" *") : QString()));

    QStringList enemies;
    const ByteReader rom = m_document->reader();
    for (int k = 0; k < EnemyRecord::kCount; ++k) {
        const long at =
            EnemyRecord::kTable + static_cast<long>(EnemyRecord::kSize) * k + EnemyRecord::Offset::Overworld;
        // The enemy's grouping number is two bytes, low byte first: 2C 01 is 0x012C, which matches
        // grouping 300.
        if ((rom(at) | rom(at + 1) << 8) == m_shown)
            enemies << QStringLiteral("%1 %2").arg(k).arg(
                QString::fromStdString(EnemyRecord::readName(k, rom)).trimmed());
    }
    lblGroupUsers->setText(
        enemies.isEmpty() ? QStringLiteral("No enemy uses it (people and things on the map may).")
                          : QStringLiteral("Enemies that use it: ") + enemies.join(QStringLiteral(", ")));

    // The frames other groupings show as well: saving changes them there too.
    std::set<int> others;
    // shared counts frames and others collects groupings. A frame that groupings 3 and 7 also use
    // adds one to shared and two numbers to others, and the set keeps a grouping that shares
    // several frames from being listed twice.
    int shared = 0;
    for (const long offset : m_group.distinctFrames()) {
        bool any = false;
        for (const int g : m_table.usersOf(offset, m_group.frameBytes())) {
            if (m_table.grouping(g).offset == m_group.offset)
                continue; // the same bytes as this grouping
            others.insert(g);
            any = true;
        }
        shared += any ? 1 : 0;
    }
    QStringList same;
    // Groupings whose pointers lead to the very same bytes are listed apart from those that merely
    // share frames; the loop above skips them for that reason.
    for (const SpriteGrouping &g : m_table.groupings())
        if (g.ok() && g.number != m_shown && g.offset == m_group.offset)
            same << QString::number(g.number);
    QString text;
    if (changedInFile())
        text += QStringLiteral("These frames changed in the file since they were read (an undo, another "
                               "window): the paint stays, and Save Group asks whether to reload or "
                               "overwrite. ");
    if (!same.isEmpty())
        text += QStringLiteral("Grouping %1 is the same bytes as %2. ")
                    .arg(m_shown)
                    .arg(same.join(QStringLiteral(", ")));
    if (others.empty()) {
        text += QStringLiteral("No other grouping shows these frames.");
    } else {
        QStringList numbers;
        for (const int g : others)
            numbers << QString::number(g);
        const bool one = shared == 1;
        // With one frame of eight shared with groupings 3 and 7 this reads "1 of these 8 frames
        // also belongs to groupings 3, 7: saving changes it there too."
        text += QStringLiteral("%1 of these %2 frames also %3 to grouping%4 %5: saving changes %6 there too.")
                    .arg(shared)
                    .arg(m_frames.size())
                    .arg(one ? QStringLiteral("belongs") : QStringLiteral("belong"))
                    .arg(others.size() == 1 ? QString() : QStringLiteral("s"))
                    .arg(numbers.join(QStringLiteral(", ")))
                    .arg(one ? QStringLiteral("it") : QStringLiteral("them"));
    }
    lblGroupShared->setText(text);
}

// Gives a mouse button a colour number and shows the colour it has in the present palette. Calling
// it again with the same number only refreshes the colour, which documentChanged uses after a
// palette edit.
void frmSpriteGroups::chooseSwatch(int index, int button)
{
    if (index < 0 || index >= 16)
        return;
    chooseButtonColour(button, index, colours()[static_cast<std::size_t>(index)]);
}

// Passes the scale along, so that the painting works in cells of one frame pixel each; pixelOfCell
// then finds the pixel under a cell.
void frmSpriteGroups::paintAt(int button, QPointF position, bool press)
{
    paintWithButton(button, position, m_scale, press);
}

// Turns a cell of the surface into a pixel of the picture UnsavedPaint paints, in which the
// distinct frames stand side by side. Gaps, captions and an empty grouping give nullopt, so
// nothing is painted there.
std::optional<QPoint> frmSpriteGroups::pixelOfCell(QPoint cell) const
{
    if (!m_group.ok() || m_frames.empty())
        return std::nullopt;
    // The middle of the cell on the picture: a slot's pixels are m_scale wide wherever the
    // slot begins, so each cell inside it is one frame pixel.
    const QPoint at = cell * m_scale + QPoint(m_scale / 2, m_scale / 2);
    const int width = m_group.columns * 8;
    for (int k = 0; k < static_cast<int>(m_group.frames.size()); ++k) {
        const QRect slot = slotRect(k);
        if (!slot.contains(at))
            continue;
        int x = (at.x() - slot.left()) / m_scale;
        const int y = (at.y() - slot.top()) / m_scale;
        // A mirrored slot shows its frame flipped: the pixel painted is the one it shows there.
        if (m_group.frames[static_cast<std::size_t>(k)].mirrored())
            x = width - 1 - x;
        // For frames 16 pixels wide, column 3 of a mirrored slot is column 12 of its frame; if
        // that is frame 2, the pixel is at x = 2 * 16 + 12 = 44.
        return QPoint(m_slotFrame[static_cast<std::size_t>(k)] * width + x, y);
    }
    return std::nullopt;
}

// The width counts distinct frames, not slots: five frames of 2 by 3 tiles make a picture of 80 by
// 24 pixels, however many pointers lead to them.
QSize frmSpriteGroups::pictureSize() const
{
    if (!m_group.ok() || m_frames.empty())
        return {};
    return QSize(m_group.columns * 8 * static_cast<int>(m_frames.size()), m_group.rows * 8);
}

// Undoes pixelOfCell's sum: x = 44 with frames 16 wide is column 12 of frame 2. The position must
// lie within pictureSize, as the frame index is not checked and an empty grouping would have a
// width of 0.
std::uint8_t frmSpriteGroups::pixel(QPoint at) const
{
    const int width = m_group.columns * 8;
    return m_frames[static_cast<std::size_t>(at.x() / width)].GetPix(at.x() % width, at.y());
}

// Changes only the frame in memory. The surface follows in pixelsSet, which can then draw many
// pixels at once.
void frmSpriteGroups::setPixel(QPoint at, std::uint8_t index)
{
    const int width = m_group.columns * 8;
    m_frames[static_cast<std::size_t>(at.x() / width)].SetPix(at.x() % width, at.y(), index);
}

void frmSpriteGroups::pixelsSet(const std::vector<QPoint> &at)
{
    // A stroke's few pixels are drawn where they are shown; a sheet, or an undo of a long
    // stroke, draws the picture anew.
    if (at.size() > 64) {
        draw();
        return;
    }
    const int width = m_group.columns * 8;
    for (const QPoint &each : at)
        drawPixel(each.x() / width, each.x() % width, each.y());
}

// Redraws one frame pixel in every slot that shows the frame. With frames 16 wide, column 12
// appears at 12 in a plain slot and at 3 in a mirrored one, so one stroke can change several
// places on the surface.
void frmSpriteGroups::drawPixel(int frame, int x, int y)
{
    const int width = m_group.columns * 8;
    const QColor colour = QColor::fromRgb(colours()[m_frames[static_cast<std::size_t>(frame)].GetPix(x, y)]);
    QPainter painter(&pctGroup->surface());
    for (int k = 0; k < static_cast<int>(m_group.frames.size()); ++k) {
        if (m_slotFrame[static_cast<std::size_t>(k)] != frame)
            continue;
        const QRect slot = slotRect(k);
        const int shownX = m_group.frames[static_cast<std::size_t>(k)].mirrored() ? width - 1 - x : x;
        const QRect block(slot.left() + shownX * m_scale, slot.top() + y * m_scale, m_scale, m_scale);
        painter.fillRect(block, colour);
        pctGroup->update(block);
    }
}

// False without a readable grouping or an open image; otherwise savePaint decides, and savedPatch
// below supplies the bytes to write.
bool frmSpriteGroups::saveGroup()
{
    if (!imageOpen() || !m_group.ok())
        return false;
    return savePaint();
}

// Frames may overlap in the image, and a byte painted with two different values cannot be written.
// framesPatch reports this as an error; the user is told and nullopt leaves the image as it is.
std::optional<Patch> frmSpriteGroups::savedPatch()
{
    Patch patch;
    const std::string error = GroupPng::framesPatch(m_group, m_frames, m_document->reader(), patch);
    if (error.empty())
        return patch;
    UserMessages::refuse(this, QStringLiteral("Sprite group %1 cannot be saved: %2. %3")
                                   .arg(m_shown)
                                   .arg(QString::fromStdString(error), nothingWritten()));
    return std::nullopt;
}

QString frmSpriteGroups::paintedRecord() const
{
    return QStringLiteral("Sprite group %1").arg(m_shown);
}

// showGroup reads the frames from the image and so drops what was painted on them. Before the
// first grouping is shown there is nothing to read again.
void frmSpriteGroups::readAgain()
{
    // After its own Save only the frames changed; otherwise (Reload, an image opened again)
    // the table may have too.
    if (!savingPaint())
        m_tableRead = false;
    if (m_shown >= 0)
        showGroup(m_shown);
}

void frmSpriteGroups::paintStateChanged()
{
    cmdGroupUndo->setEnabled(canUndoStroke());
    updateTexts();
}

// Ignoring the event keeps the window, and the paint in it, open when the user chooses to stay.
void frmSpriteGroups::closeEvent(QCloseEvent *event)
{
    if (leaveUnsavedPaint(QStringLiteral("closing the sprite groups")))
        event->accept();
    else
        event->ignore();
}

// Reads only the table again: m_group and m_frames stay, since they carry the paint. An image must
// be open, as the document is read without a check.
void frmSpriteGroups::imageKept()
{
    // The palettes may be others.
    m_table = DocumentGroupings::read(*m_document);
    m_tableRead = true;
    draw();
    drawPalettes();
}

// Follows writes to the image from this window or elsewhere. Without paint, a change to the table
// or to the bytes read shows the grouping anew; with paint, the frames stay and the change is only
// recorded; a change of palettes redraws the colours in either case.
void frmSpriteGroups::documentChanged(quint32 offset, quint32 length)
{
    if (m_shown < 0 || !m_document || !m_document->isOpen())
        return;
    const long first = offset, count = length;
    const bool table = SpriteGroupTable::touchesTable(first, count);
    // Marked before anything is shown, so that the showGroup below reads the table again instead
    // of using the old one.
    if (table || SpriteGroupTable::touchesPalettes(first, count))
        m_tableRead = false;
    if (!hasUnsavedPaint() && (table || touchesRead(first, count))) {
        // New bytes under the frames (an undone save, say), or another grouping table:
        // shown as the file holds them.
        showGroup(m_shown);
        return;
    }
    if (hasUnsavedPaint()) {
        // The paint stays on the frames as read; what the window says of other groupings
        // follows the table.
        if (table) {
            m_table = DocumentGroupings::read(*m_document);
            m_tableRead = true;
        }
        // Recorded before updateTexts, whose notice asks changedInFile.
        recordChanged(first, count);
        if (table)
            updateTexts();
    }
    if (SpriteGroupTable::touchesPalettes(first, count)) {
        m_table = DocumentGroupings::read(*m_document);
        m_tableRead = true;
        draw();
        drawPalettes();
        // draw returns before it reaches the button squares when the grouping has no frames, so
        // both buttons choose their own colour again to show it in the new palette.
        chooseSwatch(buttonColour(PictureBox::LeftButton), PictureBox::LeftButton);
        chooseSwatch(buttonColour(PictureBox::RightButton), PictureBox::RightButton);
    }
}

// Reverses the layout of drawPalettes: a click at (70, 30) is row 30 / 13 = 2 and colour (70 - 24)
// / 13 = 3. The test for x below 24 is needed because integer division rounds towards zero: x = 20
// would give -4 / 13 = 0 and pass for colour 0. imageOpen comes last, so its message appears only
// for a click on a colour.
void frmSpriteGroups::paletteClicked(QPointF position)
{
    const int p = static_cast<int>(position.y()) / kCell;
    const int i = (static_cast<int>(position.x()) - 24) / kCell;
    if (position.x() < 24 || p < 0 || p >= SpriteGroupTable::kPaletteCount || i < 0 || i > 15 || !imageOpen())
        return;
    const QColor initial = QColor::fromRgb(m_table.colours(p)[static_cast<std::size_t>(i)]);
    const std::optional<QColor> chosen =
        chooseColour(initial, QStringLiteral("Sprite palette %1, colour %2").arg(p).arg(i));
    if (chosen)
        editColour(p, i, *chosen);
}

// Changes one palette colour in the document straight away. It is no stroke of paint, so Undo
// Changes does not take it back. The window is redrawn through documentChanged, not here.
bool frmSpriteGroups::editColour(int p, int index, const QColor &chosen)
{
    if (!imageOpen() || p < 0 || p >= SpriteGroupTable::kPaletteCount || index < 0 || index > 15)
        return false;
    const std::uint16_t stored = m_table.palette(p)[static_cast<std::size_t>(index)];
    // Bit 15 is no part of the colour: it stays as it is.
    const auto bgr = static_cast<std::uint16_t>((stored & 0x8000u) | SpriteGroupTable::bgrOf(chosen.rgb()));
    return applyRecord(this, m_document, QStringLiteral("Sprite palette %1 colour %2").arg(p).arg(index),
                       SpriteGroupTable::colourPatch(p, index, bgr), QStringLiteral("Edit"));
}

// The path is empty when the user cancels. nearest receives the choice of nearest colours and is
// of use only for an import; exportSheet leaves it out.
QString frmSpriteGroups::choosePicture(bool save, bool *nearest)
{
    return PictureFileDialog::choose(this,
                                     QStringLiteral("%1 Sprite group %2")
                                         .arg(save ? QStringLiteral("Export") : QStringLiteral("Import"))
                                         .arg(m_shown),
                                     save, GroupPng::fileName(m_shown), nearest);
}

// Works from the frames and colours in memory and does not ask for an open image, so the sheet can
// still be exported after the image is closed.
void frmSpriteGroups::exportSheet()
{
    if (!m_group.ok())
        return;
    const QString path = choosePicture(true);
    if (path.isEmpty())
        return;
    // What the window shows goes out, unsaved paint included.
    const QByteArray bytes = SpritePng::pngBytes(GroupPng::sheet(m_frames, colours()));
    sayExported(path, SpritePng::writeFile(bytes, path), QStringLiteral("Export Sheet"));
}

// Reads, decodes and matches the sheet into a local list of colour numbers, and paints only when
// every check has passed; any failure leaves the frames and the image untouched.
void frmSpriteGroups::importSheet()
{
    if (!imageOpen() || !m_group.ok())
        return;
    bool nearest = false;
    const QString path = choosePicture(false, &nearest);
    if (path.isEmpty())
        return;
    QByteArray png;
    QImage sheet;
    std::vector<std::uint8_t> pixels;
    int mapped = 0;
    // Each step runs only if the one before gave no error, so the message names the first thing
    // that went wrong.
    std::string error = SpritePng::readPicture(path, png);
    if (error.empty())
        error = SpritePng::decode(png, sheet);
    if (error.empty())
        error = GroupPng::indexes(sheet, m_group, colours(), m_frames, pixels,
                                  nearest ? SpritePng::Match::Nearest : SpritePng::Match::Exact, &mapped);
    if (!error.empty()) {
        UserMessages::refuse(this,
                             QStringLiteral("%1: %2.\n\nSprite group %3 is left as it was. %4")
                                     .arg(QDir::toNativeSeparators(path), QString::fromStdString(error))
                                     .arg(m_shown)
                                     .arg(nothingWritten()) +
                                 (SpritePng::nearestWouldTake(error) ? nearestColourHint() : QString()));
        return;
    }
    // A sheet that gives a byte two values (frames whose bytes overlap, painted otherwise)
    // could never be saved as it shows: refused now, naming the frames.
    Patch unused;
    // A trial of the patch that Save Group would build, made from the frames as the sheet would
    // paint them. Only its error matters; the patch itself is thrown away.
    if (const std::string clash =
            GroupPng::framesPatch(m_group, GroupPng::painted(m_frames, pixels), m_document->reader(), unused);
        !clash.empty()) {
        UserMessages::refuse(this, QStringLiteral("%1: %2.\n\nSprite group %3 is left as it was. %4")
                                       .arg(QDir::toNativeSeparators(path), QString::fromStdString(clash))
                                       .arg(m_shown)
                                       .arg(nothingWritten()));
        return;
    }
    // One stroke of its own, kept by Save Group.
    sayImported(path, paintPicture(pixels), mapped, QStringLiteral("Save Group"));
}
