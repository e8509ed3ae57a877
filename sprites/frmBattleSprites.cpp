/*
 * Shows one compressed battle picture of the open image at a time and lets the user paint it in
 * palette indexes. showSprite decodes the stream named by the cached table into m_pixels, which
 * draw scales onto the screen; mouse strokes, pastes and imports change m_pixels through the
 * UnsavedPaint base, and a save turns them into a patch in savedPatch before the record is read
 * again. m_tableRead tells whether the cached table can still be used, and documentChanged clears
 * it when streams or entries change. Palette edits are no part of the paint: they go straight to
 * the document and come back through documentChanged.
 */
#include "sprites/frmBattleSprites.h"
#include "sprites/PictureFileDialog.h"

#include "records/battle/Compression.h"
#include "records/kinds/EnemyRecord.h"
#include "records/png/BattlePng.h"
#include "records/sprites/SpriteGroupTable.h"
#include "sprites/PictureBox.h"
#include "sprites/ShapeSquare.h"
#include "ui/FileDialogOption.h"
#include "ui/UserMessages.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace
{

const QString kTitle = QStringLiteral("Battle Sprites");
constexpr int kSwatch = 18;        // side of a paint colour on the swatch row
constexpr int kPaletteColumns = 2; // the 32 palettes in two columns of 16
constexpr int kColumnGap = 12;     // between the two columns
constexpr int kBigStep = 10;       // sprites per Up/Down arrow press
using Table = BattleSpriteTable;

// "012 Name" as the enemy window numbers an enemy.
QString enemyName(int k, const ByteReader &rom)
{
    // The number is padded to three digits, so enemy 7 becomes "007 Name"; trimmed() drops blanks
    // around the stored name.
    return QStringLiteral("%1 %2")
        .arg(k, 3, 10, QLatin1Char('0'))
        .arg(QString::fromStdString(EnemyRecord::readName(k, rom)).trimmed());
}

QString sizeText(int width, int height)
{
    return QStringLiteral("%1\u00D7%2").arg(width).arg(height);
}

} // namespace

// The controls are built first, then connected, and the first sprite is shown after that, because
// showSprite and updateTexts use the labels, boxes and pictures without checking that they exist.
frmBattleSprites::frmBattleSprites(RomDocument *document, QWidget *parent)
    : QWidget(parent), UnsavedPaint(this, document, kTitle), m_document(document)
{
    setObjectName(QStringLiteral("frmBattleSprites"));
    setWindowIcon(QIcon(QStringLiteral(":/assets/spriteeditor.xpm")));
    setProperty("desktopPosition", QPoint(600, 20));
    // Held in a member that can be called, so paletteClicked sees just the result. An invalid
    // QColor is how the dialog reports Cancel; it becomes nullopt here.
    chooseColour = [this](const QColor &initial, const QString &title) -> std::optional<QColor> {
        const QColor chosen = QColorDialog::getColor(initial, this, title);
        if (!chosen.isValid())
            return std::nullopt;
        return chosen;
    };
    // Returns the chosen path, empty when there is none; nearest is null for an export, which has
    // no such choice to report.
    choosePicture = [this](bool save, bool *nearest) { return defaultPictureFile(save, nearest); };

    auto *top = new QHBoxLayout;
    auto *caption = new QLabel(QStringLiteral("&Battle sprite:"));
    cbBattleSprite = new QComboBox;
    cbBattleSprite->setObjectName(QStringLiteral("cbBattleSprite"));
    cbBattleSprite->setToolTip(
        QStringLiteral("Battle sprite (1 to 110): the number an enemy's \"Battle Sprite\" names, with the "
                       "enemies that use it"));
    // The width follows the 36 characters set below and not the rows: a sprite shared by many
    // enemies has a long row, which would otherwise widen the window.
    cbBattleSprite->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbBattleSprite->setMinimumContentsLength(36);
    cbBattleSprite->setMaxVisibleItems(20);
    caption->setBuddy(cbBattleSprite);
    auto *paletteCaption = new QLabel(QStringLiteral("&Palette:"));
    udBattlePalette = new QSpinBox;
    udBattlePalette->setObjectName(QStringLiteral("udBattlePalette"));
    udBattlePalette->setRange(0, Table::kPaletteCount - 1);
    udBattlePalette->setToolTip(QStringLiteral("The battle palette (0 to 31) the picture is shown in; "
                                               "the first enemy's when a sprite is chosen"));
    paletteCaption->setBuddy(udBattlePalette);
    top->addWidget(caption);
    top->addWidget(cbBattleSprite, 1);
    top->addSpacing(8);
    top->addWidget(paletteCaption);
    top->addWidget(udBattlePalette);

    // The two lines above the picture lie in a room that places them itself (layOutLines): a
    // new text lays out only its label, and the window only when the text needs another
    // number of lines.
    fraLines = new QWidget;
    fraLines->setObjectName(QStringLiteral("fraLines"));
    lblBattleInfo = new QLabel(fraLines);
    lblBattleInfo->setObjectName(QStringLiteral("lblBattleInfo"));
    lblBattleInfo->setWordWrap(true);
    lblBattleUsers = new QLabel(fraLines);
    lblBattleUsers->setObjectName(QStringLiteral("lblBattleUsers"));
    lblBattleUsers->setWordWrap(true);
    lblBattleUsers->setTextInteractionFlags(Qt::TextSelectableByMouse);

    pctBattleBorder = new QScrollArea;
    pctBattleBorder->setObjectName(QStringLiteral("pctBattleBorder"));
    pctBattleBorder->setBackgroundRole(QPalette::Dark);
    pctBattleBorder->setAlignment(Qt::AlignCenter);
    pctBattleBorder->setFocusPolicy(Qt::NoFocus);
    // showSprite derives the scale from the same kPictureRoom, so a picture with no side longer
    // than that fits into this area; a larger one is scrolled.
    pctBattleBorder->setMinimumSize(kPictureRoom + 8, kPictureRoom + 8);
    pctBattle = new PictureBox;
    pctBattle->setObjectName(QStringLiteral("pctBattle"));
    pctBattle->setBackColor(palette().color(QPalette::Dark));
    pctBattle->setCursor(Qt::CrossCursor);
    // No surface until there is a picture; draw() returns to this size when a sprite cannot be
    // shown.
    pctBattle->resizeSurface(0, 0);
    pctBattleBorder->setWidget(pctBattle);

    const auto button = [this](const char *name, const QString &text, const QString &tip) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        return b;
    };
    cmdBattleSave = button("cmdBattleSave", QStringLiteral("Save Sprite"),
                           QStringLiteral("Compress the painted picture and write it over its stream as one "
                                          "step (only when it fits there)"));
    cmdBattleUndo = button("cmdBattleUndo", QStringLiteral("Undo Changes"),
                           QStringLiteral("Take back the last stroke of paint not yet saved"));
    cmdBattleCopy =
        button("cmdBattleCopy", QStringLiteral("Copy Sprite"),
               QStringLiteral("Copy this picture's pixels (also as a picture for other programs)"));
    cmdBattlePaste =
        button("cmdBattlePaste", QStringLiteral("Paste Sprite"),
               QStringLiteral("Paste the copied pixels onto this picture; Save Sprite keeps them"));
    cmdBattleExport =
        button("cmdBattleExport", QStringLiteral("Export PNG..."),
               QStringLiteral("Save the picture as shown (its unsaved paint too) as an indexed PNG in the "
                              "palette shown, colour 0 transparent"));
    cmdBattleImport =
        button("cmdBattleImport", QStringLiteral("Import PNG..."),
               QStringLiteral("Paint a PNG picture of this sprite's size and the shown palette's "
                              "colours onto it; Save Sprite keeps it"));
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b :
         {cmdBattleSave, cmdBattleUndo, cmdBattleCopy, cmdBattlePaste, cmdBattleExport, cmdBattleImport})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto *middle = new QHBoxLayout;
    middle->addWidget(pctBattleBorder, 1);
    middle->addLayout(buttons);

    // The paint colours: the shown palette, one row; left and right click choose.
    pctBattleColors = new PictureBox;
    pctBattleColors->setObjectName(QStringLiteral("pctBattleColors"));
    pctBattleColors->setCursor(Qt::PointingHandCursor);
    pctBattleColors->setToolTip(QStringLiteral("The shown palette's colours: left click for the left "
                                               "button, right click for the right button (or, with "
                                               "the focus here, the arrows and Space, Shift+Space)"));
    // One swatch per colour, side by side from x = 0; the mouse handler below turns a position
    // back into an index by dividing by kSwatch.
    pctBattleColors->resizeSurface(kSwatch * Table::kPaletteColours, kSwatch);
    // Reached with Tab but not by a click: choosing a colour with the mouse leaves the focus where
    // it was, so the arrow keys go on stepping through the sprites.
    pctBattleColors->setFocusPolicy(Qt::TabFocus);
    shpBattleLClick = new ShapeSquare(this);
    shpBattleLClick->setObjectName(QStringLiteral("shpBattleLClick"));
    shpBattleLClick->setToolTip(QStringLiteral("Left-button colour"));
    shpBattleRClick = new ShapeSquare(this);
    shpBattleRClick->setObjectName(QStringLiteral("shpBattleRClick"));
    shpBattleRClick->setToolTip(QStringLiteral("Right-button colour"));
    for (ShapeSquare *s : {shpBattleLClick, shpBattleRClick})
        s->setFixedSize(kSwatch, kSwatch);
    // The base class keeps the colour of each mouse button and fills these squares; this window
    // just hands it indexes and palette colours.
    setButtonSquares(shpBattleLClick, shpBattleRClick);
    auto *paintRow = new QHBoxLayout;
    paintRow->addWidget(pctBattleColors);
    paintRow->addSpacing(8);
    paintRow->addWidget(shpBattleLClick);
    paintRow->addWidget(shpBattleRClick);
    paintRow->addStretch(1);

    auto *palettesCaption =
        new QLabel(QStringLiteral("Battle palettes of the image (click a colour to change it):"));
    palettesCaption->setWordWrap(true);
    pctBattlePalettes = new PictureBox;
    pctBattlePalettes->setObjectName(QStringLiteral("pctBattlePalettes"));
    pctBattlePalettes->setCursor(Qt::PointingHandCursor);
    // The palettes' numbers are drawn in a font as tall as a colour's cell, whatever the
    // window's font: the 32 rows stay one small block.
    QFont numbers = pctBattlePalettes->font();
    numbers.setPixelSize(m_cell - 2);
    pctBattlePalettes->setFont(numbers);
    // Measured with the widest label there is, the mark and two digits, plus 4 pixels. It must be
    // set before the next statement, since columnWidth() adds it in.
    m_label = QFontMetrics(numbers).horizontalAdvance(QStringLiteral("\u25B631")) + 4;
    pctBattlePalettes->resizeSurface(kPaletteColumns * columnWidth() + kColumnGap,
                                     m_cell * Table::kPaletteCount / kPaletteColumns);
    pctBattlePalettes->setToolTip(QStringLiteral("The 32 battle palettes, 0 to 15 on the left, 16 to 31 on "
                                                 "the right; the one shown is marked. A click changes a "
                                                 "colour, for every battle picture drawn in it."));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(top);
    layout->addWidget(fraLines);
    layout->addLayout(middle, 1);
    layout->addLayout(paintRow);
    layout->addWidget(palettesCaption);
    layout->addWidget(pctBattlePalettes);
    // A line for the first and two for the second, more where their text needs them.
    for (QLabel *l : {lblBattleInfo, lblBattleUsers})
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The starting height is the sum layOutLines makes for short texts: one line, a gap of 4
    // pixels, two lines.
    fraLines->setFixedHeight(3 * lblBattleInfo->fontMetrics().lineSpacing() + 4);
    // The window is never smaller than its controls.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    resize(sizeHint().expandedTo(QSize(600, 0)));

    // Rows count from 0 and sprites from 1, so row 17 is sprite 18. Row -1 means that nothing is
    // chosen.
    connect(cbBattleSprite, &QComboBox::currentIndexChanged, this, [this](int row) {
        const int number = row + 1;
        if (row < 0 || number == m_shown)
            return;
        // The question comes first because showSprite drops the paint. If the user saves there,
        // the old sprite is read again and the list goes back to it for a moment; showSprite then
        // sets the list to the new number itself.
        if (!leaveUnsavedPaint(QStringLiteral("showing battle sprite %1").arg(number)) ||
            !showSprite(number)) {
            // The user stayed, or the sprite could not be shown: the list goes back to the sprite
            // still on screen without starting this handler again. With no sprite shown yet it
            // goes to the first row.
            const QSignalBlocker blocker(cbBattleSprite);
            cbBattleSprite->setCurrentIndex(std::max(0, m_shown - 1));
        }
    });
    // No question about unsaved paint here: another palette changes how the indexes look, not the
    // indexes.
    connect(udBattlePalette, qOverload<int>(&QSpinBox::valueChanged), this,
            [this](int p) { setShownPalette(p); });
    // A press starts a stroke and the moves below continue it; the flag passed to paintAt is the
    // whole difference.
    connect(pctBattle, &PictureBox::mouseDown, this,
            [this](int b, Qt::KeyboardModifiers, QPointF at) { paintAt(b, at, true); });
    connect(pctBattle, &PictureBox::mouseMoved, this,
            [this](int b, Qt::KeyboardModifiers, QPointF at) { paintAt(b, at, false); });
    // With swatches 18 pixels wide, a click at x = 40 gives 40 / 18 = 2, colour 2.
    connect(pctBattleColors, &PictureBox::mouseDown, this, [this](int b, Qt::KeyboardModifiers, QPointF at) {
        chooseSwatch(static_cast<int>(at.x()) / kSwatch, b);
    });
    connect(pctBattlePalettes, &PictureBox::mouseDown, this,
            [this](int, Qt::KeyboardModifiers, QPointF at) { paletteClicked(at); });
    connect(cmdBattleSave, &QPushButton::clicked, this, &frmBattleSprites::saveSprite);
    connect(cmdBattleUndo, &QPushButton::clicked, this, [this] { undoStroke(); });
    connect(cmdBattleCopy, &QPushButton::clicked, this, &frmBattleSprites::copySprite);
    connect(cmdBattlePaste, &QPushButton::clicked, this, &frmBattleSprites::pasteSprite);
    connect(cmdBattleExport, &QPushButton::clicked, this, &frmBattleSprites::exportPicture);
    connect(cmdBattleImport, &QPushButton::clicked, this, &frmBattleSprites::importPicture);
    // Nothing has been painted yet; from here on paintStateChanged sets this button.
    cmdBattleUndo->setEnabled(false);
    addSaveKey([this] { saveSprite(); });
    // The arrow keys step through the sprites wherever the focus is but in a box that takes
    // them itself (the palette's number), as in the sprite editor.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    if (m_document)
        connect(m_document, &RomDocument::changed, this, &frmBattleSprites::documentChanged);
    // Without an image updateTexts still has to run, to disable the buttons and say that no image
    // is open.
    if (m_document && m_document->isOpen())
        showSprite(1);
    else
        updateTexts();
    // After showSprite, which sets m_palette from the sprite's first enemy: chooseSwatch takes the
    // squares' fill from the palette shown.
    chooseSwatch(1, PictureBox::LeftButton);
    chooseSwatch(0, PictureBox::RightButton);
    // The list takes the focus, but eventFilter sees its arrow keys first and hands them to
    // stepKey, so Right is one sprite on and Up is ten.
    cbBattleSprite->setFocus(Qt::OtherFocusReason);
}

int frmBattleSprites::columnWidth() const
{
    // The number's label, then one cell per colour, without the gap to the next column.
    // drawPalettes and paletteClicked both use this width, so a click lands on the colour that was
    // drawn there.
    return m_label + m_cell * Table::kPaletteColours;
}

// The check for what the user starts: saving, importing, changing a palette colour. showSprite and
// documentChanged test the document themselves and return quietly, as they also run without a
// user's request.
bool frmBattleSprites::imageOpen()
{
    if (m_document && m_document->isOpen())
        return true;
    requireOpenRom(this, m_document);
    return false;
}

// Needs an open document, which it uses unchecked. It replaces the cached table and then the
// list's rows, which are made from it; the pixels and any paint on them stay as they are.
void frmBattleSprites::readTable()
{
    const RomDocument::Reading look(*m_document);
    m_table = Table::readStreams(m_document->reader(), m_document->endOffset());
    m_tableRead = true;
    fillRows();
}

// Palette p (0 to 31) as the image holds it now. With no image, or one that ends before the
// palettes do, the entries are all 0, so the drawing methods can call this without a check of
// their own.
BattleSpriteTable::Palette frmBattleSprites::storedPalette(int p) const
{
    Table::Palette stored{};
    if (!m_document || !m_document->isOpen() || m_document->endOffset() < Table::kPalettesEnd)
        return stored;
    const ByteReader rom = m_document->reader();
    for (int i = 0; i < Table::kPaletteColours; ++i) {
        // Two bytes a colour, sixteen colours a palette: colour 3 of palette 2 lies 2 * (2 * 16 +
        // 3) = 70 bytes after the first palette's start.
        const long at = Table::kPalettes + 2L * (p * Table::kPaletteColours + i);
        // Low byte first: the bytes 0x34 0x12 make 0x1234.
        stored[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(rom(at) | rom(at + 1) << 8);
    }
    return stored;
}

// The shown palette is read from the image at each call and not kept, so a drawing made after a
// palette change has the new colours without anything to reset.
std::array<std::uint32_t, BattleSpriteTable::kPaletteColours> frmBattleSprites::colours() const
{
    std::array<std::uint32_t, Table::kPaletteColours> out{};
    const Table::Palette stored = storedPalette(m_palette);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = SpriteGroupTable::rgbOf(stored[i]);
    return out;
}

// Renews the enemies of each sprite and the list's texts. readTable ends with it; documentChanged
// also calls it alone when enemies changed and the table still holds.
void frmBattleSprites::fillRows()
{
    // Each row names its size and the enemies that use it, found in one pass over them.
    // They are kept for the sprite shown: choosing one reads no enemy again.
    std::array<QStringList, Table::kCount + 1> &users = m_userNames;
    const RomDocument::Reading look(*m_document);
    const ByteReader rom = m_document->reader();
    // Indexed by sprite number, not by row, which is why these arrays have a slot 0 and kCount + 1
    // entries.
    m_usersOf = Table::enemiesBySprite(rom);
    m_usersOf[0].clear(); // sprite 0 is no picture: nobody uses it
    for (std::size_t n = 0; n < users.size(); ++n) {
        users[n].clear();
        for (const int k : m_usersOf[n])
            users[n] << enemyName(k, rom);
    }
    // Clearing or refilling the list moves its current row; unblocked, that would start the
    // handler that shows another sprite and asks about paint.
    const QSignalBlocker blocker(cbBattleSprite);
    const int current = cbBattleSprite->currentIndex();
    QStringList rows;
    for (const BattleSprite &s : m_table.sprites()) {
        const QStringList &names = users[static_cast<std::size_t>(s.number)];
        // A width of 0 marks an entry that gives no usable size.
        const QString size = s.width() ? sizeText(s.width(), s.height()) : QStringLiteral("no size");
        // A row reads like "012: 32×64, 005 Name, 006 Name", with " (unusable)" at the end when
        // the entry is not ok.
        rows << QStringLiteral("%1: %2, %3%4")
                    .arg(s.number, 3, 10, QLatin1Char('0'))
                    .arg(size)
                    .arg(names.isEmpty() ? QStringLiteral("no enemy") : names.join(QStringLiteral(", ")))
                    .arg(s.ok() ? QString() : QStringLiteral(" (unusable)"));
    }
    // With the number of rows unchanged the texts are replaced in place, which keeps the current
    // row; the list is rebuilt when the count differs, as on the first fill.
    if (cbBattleSprite->count() == rows.size()) {
        for (int r = 0; r < rows.size(); ++r)
            cbBattleSprite->setItemText(r, rows[r]);
    } else {
        cbBattleSprite->clear();
        cbBattleSprite->addItems(rows);
    }
    // The row follows the sprite shown. Before there is one, the earlier row is kept, and -1 from
    // an empty list becomes 0.
    cbBattleSprite->setCurrentIndex(m_shown >= 1 ? m_shown - 1 : std::max(0, current));
    // The open list as wide as its longest row, whatever the box's width.
    cbBattleSprite->view()->setMinimumWidth(cbBattleSprite->view()->sizeHintForColumn(0) + 24);
}

// Loads a sprite and everything shown with it, dropping unsaved paint, so a caller that may hold
// paint asks first. False comes back before anything has changed: no image open, or a number
// outside 1 to kCount. A sprite whose stream cannot be used still counts as shown: the result is
// true, the picture is empty and m_error says why.
bool frmBattleSprites::showSprite(int number)
{
    if (!m_document || !m_document->isOpen() || number < 1 || number > Table::kCount)
        return false;
    // The table is read when it is needed and not when it goes stale: documentChanged and
    // readAgain may just clear the flag and leave the reading to this line.
    if (!m_tableRead)
        readTable();
    const RomDocument::Reading look(*m_document);
    const ByteReader rom = m_document->reader();
    const long end = m_document->endOffset();
    // A reference into m_table, so the table must not be read again before the last use of entry
    // below.
    const BattleSprite &entry = m_table.sprite(number);
    m_shown = number;
    m_error.clear();
    // Empty m_pixels is the sign for "no picture" that drawing, saving, copying and the buttons
    // test, so it has to be cleared before anything below can fail.
    m_pixels.clear();
    m_width = m_height = 0;
    // What the paint is laid on: the table's entry (where the stream lies, its size) and the
    // stream's bytes.
    std::vector<ReadBytes> read;
    // Entries are numbered from 1: sprite 3 lies two entries after the table's start.
    const long at = Table::kTable + static_cast<long>(Table::kEntrySize) * (number - 1);
    // Kept for an unusable sprite too, so that a later change to its entry is recognised by
    // touchesRead and the sprite is shown again.
    read.push_back({at, m_document->read(at, Table::kEntrySize)});
    if (entry.ok()) {
        // The stream's bytes are read once: the picture is decoded from them, and they are
        // what the paint is laid on. The table was read with the image as it is (it is read
        // again after any change to a stream), so they decode to the end marker.
        std::vector<std::uint8_t> bytes =
            m_document->read(entry.offset, static_cast<std::size_t>(entry.streamLength));
        const Compression::Decoded stream =
            Compression::decode(ByteSpan(bytes), static_cast<std::size_t>(entry.bytes()));
        // The decoding must succeed, end where the table says the stream ends, and fill the whole
        // picture. The second test matters for saving: streamLength is shown to the user as the
        // room a save has, so it must be the length of this very stream.
        if (stream.ok() && stream.length == entry.streamLength &&
            stream.bytes.size() == static_cast<std::size_t>(entry.bytes())) {
            m_width = entry.width();
            m_height = entry.height();
            m_pixels = Table::pixelsOf(stream.bytes, m_width, m_height);
            read.push_back({entry.offset, std::move(bytes)});
        } else {
            // The table decodes the sprite once more to get a reason for the message. If that
            // works, the bytes and the table disagree, and the message says so.
            const BattlePicture picture = m_table.picture(number, rom, end);
            m_error = picture.ok() ? "battle sprite " + std::to_string(number) +
                                         ": its stream changed since the table was read"
                                   : picture.error;
        }
    } else {
        m_error = entry.error;
    }
    m_users = m_usersOf[static_cast<std::size_t>(number)];
    // The first enemy's palette, where it is one of the 32.
    int palette = 0;
    // The first enemy in the list decides; -1 stands for a sprite that no enemy uses. palette
    // starts at 0, and the check below turns a number outside 0 to 31 into 0 as well.
    BattlePng::paletteOf(number, BattlePng::kEnemysPalette, m_users.empty() ? -1 : m_users.front(), rom,
                         palette);
    m_palette = palette >= 0 && palette < Table::kPaletteCount ? palette : 0;
    {
        const QSignalBlocker blocker(cbBattleSprite);
        cbBattleSprite->setCurrentIndex(number - 1);
    }
    {
        // Without the blocker setValue would run setShownPalette, which draws and sets the texts
        // while this sprite is still being set up.
        const QSignalBlocker blocker(udBattlePalette);
        udBattlePalette->setValue(m_palette);
    }
    const int side = std::max(m_width, m_height);
    // A whole number of screen pixels per picture pixel: if the longer side fits into the room
    // three and a half times, the scale is 3. It is at least 1, for a picture larger than the room
    // and for none.
    m_scale = side > 0 ? std::max(1, kPictureRoom / side) : 1;
    draw();
    // The palettes are drawn again only where the mark of the one shown moves.
    if (m_palettesDrawnFor != m_palette)
        drawPalettes();
    // Last, so that the base class starts its fresh paint and undo with the new pixels, size,
    // users and error text in place.
    readFrom(std::move(read));
    return true;
}

// Changes the view alone: indexes, strokes and undo stay. A number outside 0 to 31 is ignored. The
// palettes are drawn again as well because the mark moves to another row.
void frmBattleSprites::setShownPalette(int palette)
{
    if (palette < 0 || palette >= Table::kPaletteCount)
        return;
    m_palette = palette;
    {
        // When the call does not come from the number box, the box has to follow without sending
        // its signal back here.
        const QSignalBlocker blocker(udBattlePalette);
        udBattlePalette->setValue(palette);
    }
    draw();
    drawPalettes();
    updateTexts();
}

void frmBattleSprites::draw()
{
    // The swatches are drawn even without a picture, as the palette they show may have changed.
    if (m_pixels.empty()) {
        pctBattle->resizeSurface(0, 0);
        pctBattle->update();
        drawSwatches();
        return;
    }
    // A surface of the same size is drawn over as it is (every pixel below is written).
    if (pctBattle->image().size() != QSize(m_width * m_scale, m_height * m_scale))
        pctBattle->resizeSurface(m_width * m_scale, m_height * m_scale);
    const auto palette = colours();
    // Each picture pixel a block of its colour, written straight into the surface's lines;
    // colour 0 opaque, as it is a colour one paints with.
    QImage &surface = pctBattle->surface();
    for (int y = 0; y < m_height; ++y) {
        for (int dy = 0; dy < m_scale; ++dy) {
            // The line is written as QRgb values, so the surface must keep a format of 32 bits a
            // pixel.
            auto *line = reinterpret_cast<QRgb *>(surface.scanLine(y * m_scale + dy));
            for (int x = 0; x < m_width; ++x) {
                const QRgb colour = palette[m_pixels[static_cast<std::size_t>(y * m_width + x)]];
                for (int dx = 0; dx < m_scale; ++dx)
                    line[x * m_scale + dx] = colour;
            }
        }
    }
    pctBattle->update();
    drawSwatches();
}

// Draws the row of paint colours, and through the base class the two button squares. draw() ends
// with it, so a new sprite or palette reaches them too; the keys and focus changes call it alone.
void frmBattleSprites::drawSwatches()
{
    const auto palette = colours();
    QPainter swatches(&pctBattleColors->surface());
    for (int i = 0; i < Table::kPaletteColours; ++i) {
        swatches.fillRect(i * kSwatch, 0, kSwatch, kSwatch,
                          QColor::fromRgb(palette[static_cast<std::size_t>(i)]));
        swatches.setPen(Qt::black);
        // One less than the side, because the pen adds a pixel on the right and at the bottom: a
        // rectangle of 17 outlines a swatch of 18.
        swatches.drawRect(i * kSwatch, 0, kSwatch - 1, kSwatch - 1);
    }
    // The swatch the keys move among, while the row has the focus.
    if (pctBattleColors->hasFocus()) {
        // The dotted mark is black on a light colour and white on a dark one, so it can be seen on
        // both.
        const QColor under = QColor::fromRgb(palette[static_cast<std::size_t>(m_keySwatch)]);
        swatches.setPen(QPen(under.lightness() > 128 ? Qt::black : Qt::white, 1, Qt::DotLine));
        // Inset by 2 pixels all round: in a swatch of 18 it runs from 2 to 2 + 13 = 15, leaving
        // pixels 16 and 17 free like 0 and 1.
        swatches.drawRect(m_keySwatch * kSwatch + 2, 2, kSwatch - 5, kSwatch - 5);
    }
    swatches.end();
    pctBattleColors->update();
    // The buttons keep their indexes; what changes is the colour those indexes have in the palette
    // now shown.
    showButtonColours([&palette](int i) { return palette[static_cast<std::size_t>(i)]; });
}

// Draws all the battle palettes from the image, with the arrow before the number of the one shown.
void frmBattleSprites::drawPalettes()
{
    QImage &surface = pctBattlePalettes->surface();
    surface.fill(palette().color(QPalette::Window));
    QPainter painter(&surface);
    painter.setFont(pctBattlePalettes->font());
    painter.setPen(palette().color(QPalette::WindowText));
    const int perColumn = Table::kPaletteCount / kPaletteColumns;
    for (int p = 0; p < Table::kPaletteCount; ++p) {
        // The quotient picks the column and the remainder the row: with 16 to a column, palette 18
        // is in column 1, row 2. paletteClicked undoes this sum, so the two must change together.
        const int left = (p / perColumn) * (columnWidth() + kColumnGap), top = (p % perColumn) * m_cell;
        const Table::Palette stored = storedPalette(p);
        painter.drawText(QRect(left, top, m_label - 2, m_cell), Qt::AlignRight | Qt::AlignVCenter,
                         p == m_palette ? QStringLiteral("\u25B6%1").arg(p) : QString::number(p));
        // Cells are filled one pixel short each way, which leaves a thin line of the window's
        // colour between them.
        for (int i = 0; i < Table::kPaletteColours; ++i)
            painter.fillRect(left + m_label + i * m_cell, top, m_cell - 1, m_cell - 1,
                             QColor::fromRgb(SpriteGroupTable::rgbOf(stored[static_cast<std::size_t>(i)])));
    }
    painter.end();
    pctBattlePalettes->update();
    // Remembered so that showSprite can skip this drawing while the mark stays put; a changed
    // colour or a newly chosen palette calls this method directly.
    m_palettesDrawnFor = m_palette;
}

// Brings the buttons and the two lines above the picture in step with the sprite, its paint and
// the file. Undo is missing here because its state follows the strokes, in paintStateChanged.
void frmBattleSprites::updateTexts()
{
    const bool picture = !m_pixels.empty();
    for (QPushButton *b : {cmdBattleSave, cmdBattleCopy, cmdBattleExport, cmdBattleImport})
        b->setEnabled(picture);
    // Paste is offered for a copy of whatever size; pasteSprite compares the sizes and explains a
    // mismatch.
    cmdBattlePaste->setEnabled(picture && m_copied.has_value());
    // This return also protects the look-up of the users below, which takes m_shown as an index.
    if (m_shown < 0) {
        lblBattleInfo->setText(QStringLiteral("No image is open."));
        lblBattleUsers->clear();
        return;
    }
    if (!picture) {
        lblBattleInfo->setText(QStringLiteral("No picture: ") + QString::fromStdString(m_error));
    } else {
        const BattleSprite &entry = m_table.sprite(m_shown);
        // The room Save has: the stream's bytes up to its end marker.
        lblBattleInfo->setText(QStringLiteral("%1 pixels, palette %2, a stream of %3 bytes at 0x%4%5")
                                   .arg(sizeText(m_width, m_height))
                                   .arg(m_palette)
                                   .arg(entry.streamLength)
                                   .arg(entry.offset, 6, 16, QLatin1Char('0'))
                                   .arg(hasUnsavedPaint() ? QStringLiteral(" *") : QString()));
    }
    lblBattleInfo->setToolTip(lblBattleInfo->text());
    QString text;
    // The warning goes in front of the users in the same label, so it needs no room of its own
    // while there is nothing to warn of.
    if (changedInFile())
        text +=
            QStringLiteral("This picture changed in the file since it was read (an undo, another window): "
                           "the paint stays, and Save Sprite asks whether to reload or overwrite. ");
    const QStringList &names = m_userNames[static_cast<std::size_t>(m_shown)];
    if (names.isEmpty())
        text += QStringLiteral("No enemy uses it.");
    else if (names.size() == 1)
        text += QStringLiteral("Enemy %1 uses it.").arg(names.first());
    else
        text += QStringLiteral("%1 enemies share this picture (%2): saving changes it for all of them.")
                    .arg(names.size())
                    .arg(names.join(QStringLiteral(", ")));
    lblBattleUsers->setText(text);
    lblBattleUsers->setToolTip(text);
    // After both texts are set, since the heights are worked out from them.
    layOutLines();
}

void frmBattleSprites::layOutLines()
{
    // Each line as tall as its text at the room's width, the first at least one line and the
    // second two: the window lays out again only when that height changes.
    const int width = fraLines->width(), line = lblBattleInfo->fontMetrics().lineSpacing();
    // With a line spacing of 16 and two short texts the room is 16 + 4 + 32 = 52 pixels high; a
    // first text that wraps onto a second line makes it 68.
    const int info = std::max(line, lblBattleInfo->heightForWidth(width));
    const int users = std::max(2 * line, lblBattleUsers->heightForWidth(width));
    lblBattleInfo->setGeometry(0, 0, width, info);
    lblBattleUsers->setGeometry(0, info + 4, width, users);
    // A new height resizes the room, and eventFilter answers that by calling this method again.
    // The second pass finds the same width and the height already right, so it stops there.
    if (fraLines->height() != info + 4 + users)
        fraLines->setFixedHeight(info + 4 + users);
}

// Gives a mouse button the colour at index in the shown palette. An index past the row's end, as
// from a click beyond the last swatch, is ignored.
void frmBattleSprites::chooseSwatch(int index, int button)
{
    if (index < 0 || index >= Table::kPaletteColours)
        return;
    chooseButtonColour(button, index, colours()[static_cast<std::size_t>(index)]);
}

void frmBattleSprites::paintAt(int button, QPointF position, bool press)
{
    // m_scale is the scale of the last drawing, so the base class can turn a position on the
    // enlarged picture back into a picture pixel.
    paintWithButton(button, position, m_scale, press);
}

QSize frmBattleSprites::pictureSize() const
{
    // An empty size says that there is no picture; otherwise it bounds what pixel() and setPixel()
    // may be given, as neither checks its point.
    return m_pixels.empty() ? QSize() : QSize(m_width, m_height);
}

std::uint8_t frmBattleSprites::pixel(QPoint at) const
{
    // Row by row: in a picture 32 wide, (5, 2) is entry 2 * 32 + 5 = 69.
    return m_pixels[static_cast<std::size_t>(at.y() * m_width + at.x())];
}

void frmBattleSprites::setPixel(QPoint at, std::uint8_t index)
{
    // Changes the index but draws nothing; the screen follows in pixelsSet.
    m_pixels[static_cast<std::size_t>(at.y() * m_width + at.x())] = index;
}

// Draws pixels whose new indexes are already in m_pixels: it reads them back with pixel(), so
// setPixel has to come first.
void frmBattleSprites::pixelsSet(const std::vector<QPoint> &at)
{
    // A stroke's few pixels are drawn where they are; a paste or an import draws anew.
    if (at.size() > 64) {
        draw();
        return;
    }
    const auto palette = colours();
    QPainter painter(&pctBattle->surface());
    for (const QPoint &each : at) {
        // At scale 4, pixel (3, 2) is the 4 by 4 block at (12, 8), and just that block is
        // repainted.
        const QRect block(each.x() * m_scale, each.y() * m_scale, m_scale, m_scale);
        painter.fillRect(block, QColor::fromRgb(palette[pixel(each)]));
        pctBattle->update(block);
    }
}

// Shared by the button and Ctrl+S. The base class does the rest: it asks about a changed file,
// gets the bytes from savedPatch and reads the record again through readAgain.
bool frmBattleSprites::saveSprite()
{
    if (!imageOpen() || m_pixels.empty())
        return false;
    return savePaint();
}

std::optional<Patch> frmBattleSprites::savedPatch()
{
    // Another stream may have changed while paint was held, which marks the table stale without
    // reading it; the save has to work with the lengths as they are now.
    if (!m_tableRead)
        readTable();
    const RomDocument::Reading look(*m_document);
    // Yields either a patch or an error, such as a picture that does not fit over its stream. In
    // the second case nothing is returned and the paint stays.
    const Table::Save save = m_table.save(m_shown, m_pixels, m_document->reader(), m_document->endOffset());
    if (save.ok())
        return save.patch;
    // The paint stays in the window, unsaved.
    UserMessages::refuse(this, QStringLiteral("Battle sprite %1 cannot be saved: %2. %3 The picture stays "
                                              "here unsaved.")
                                   .arg(m_shown)
                                   .arg(QString::fromStdString(save.error))
                                   .arg(nothingWritten()));
    return std::nullopt;
}

QString frmBattleSprites::paintedRecord() const
{
    return QStringLiteral("Battle sprite %1").arg(m_shown);
}

void frmBattleSprites::readAgain()
{
    // The table is read again even after the window's own Save: the stream now ends at the
    // new end marker, and that is the length a later Save may take.
    m_tableRead = false;
    if (m_shown >= 1)
        showSprite(m_shown);
}

void frmBattleSprites::paintStateChanged()
{
    cmdBattleUndo->setEnabled(canUndoStroke());
    updateTexts();
}

void frmBattleSprites::imageReopened()
{
    // The window was made without an image and has no sprite yet, so there is no paint to compare
    // and the first sprite is shown. Otherwise the base class decides whether the paint can stay.
    if (m_shown < 1) {
        if (m_document && m_document->isOpen())
            showSprite(1);
        return;
    }
    UnsavedPaint::imageReopened();
}

void frmBattleSprites::imageKept()
{
    // The palettes, and the rows' enemies, may be others.
    m_tableRead = false;
    // Renews the table and rows alone: showSprite would read the record again and drop the paint
    // that has just been kept.
    readTable();
    draw();
    drawPalettes();
    updateTexts();
}

void frmBattleSprites::closeEvent(QCloseEvent *event)
{
    // With nothing unsaved this is true without a question, and the window closes.
    if (leaveUnsavedPaint(QStringLiteral("closing the battle sprites")))
        event->accept();
    else
        event->ignore();
}

// Sorts a change by what it touches and renews just that. Table or stream: the cached table goes
// stale. The shown record: it is shown again, or with paint on it handed to recordChanged.
// Enemies: the rows and the users. Palettes: the colours on screen.
void frmBattleSprites::documentChanged(quint32 offset, quint32 length)
{
    if (m_shown < 1 || !m_document || !m_document->isOpen())
        return;
    const long first = offset, count = length;
    // Two ranges overlap when each starts before the other ends. For a table at 100 to 200, ten
    // bytes changed at 95 touch it (100 < 105), and ten at 90 do not (100 < 100 is false).
    const bool table = first < Table::kTableEnd && Table::kTable < first + count;
    const bool palettes = Table::touchesPalettes(first, count);
    const bool enemies =
        first < EnemyRecord::offsetOf(EnemyRecord::kCount) && EnemyRecord::kTable < first + count;
    // A stream changed (this one or another): its length, and so what may be written over
    // this one, may be another.
    const bool streams = !table && !palettes && !enemies &&
                         (touchesRead(first, count) || !m_table.streamsAt(first).empty() ||
                          !m_table.streamsAt(first + count - 1).empty());
    // Marked here, read later by whoever needs the table next, so changes that follow each other
    // do not each cost a full reading.
    if (table || streams)
        m_tableRead = false;
    // Without paint there is nothing to lose: the sprite is shown afresh, and showSprite reads the
    // stale table first.
    if (!hasUnsavedPaint() && (table || touchesRead(first, count))) {
        showSprite(m_shown);
        return;
    }
    if (hasUnsavedPaint()) {
        // Before recordChanged, so that texts set as a result of it take the entry from the new
        // table.
        if (table)
            readTable();
        recordChanged(first, count);
    }
    if (enemies) {
        // Enemy bytes change names and uses but no stream, so a table that still holds needs just
        // its rows filled. readTable fills them too; either way m_usersOf is new for the line
        // after.
        if (m_tableRead)
            fillRows();
        else
            readTable();
        m_users = m_usersOf[static_cast<std::size_t>(m_shown)];
        updateTexts();
    }
    // Indexes are unaffected by a palette change, so unsaved paint stays and is simply drawn in
    // the new colours.
    if (palettes) {
        draw();
        drawPalettes();
    }
}

// Finds the colour under a click by undoing the layout of drawPalettes, then lets the user change
// it. The palette clicked need not be the one shown.
void frmBattleSprites::paletteClicked(QPointF position)
{
    const int perColumn = Table::kPaletteCount / kPaletteColumns;
    const int x = static_cast<int>(position.x()), y = static_cast<int>(position.y());
    // A click in the second column, in its fourth row and on its third colour, gives column 1, p =
    // 16 + 3 = 19 and i = 2.
    const int column = x / (columnWidth() + kColumnGap), within = x % (columnWidth() + kColumnGap);
    const int p = column * perColumn + y / m_cell;
    const int i = (within - m_label) / m_cell;
    // The label needs its own test: dividing a small negative number rounds towards zero, so a
    // click just left of the colours would otherwise count as colour 0. The gap between the
    // columns gives an i past the last colour. imageOpen() stands last, so a click beside the
    // colours brings up no message about an open image.
    if (within < m_label || column >= kPaletteColumns || y < 0 || y / m_cell >= perColumn || i < 0 ||
        i >= Table::kPaletteColours || !imageOpen())
        return;
    const QColor initial =
        QColor::fromRgb(SpriteGroupTable::rgbOf(storedPalette(p)[static_cast<std::size_t>(i)]));
    const std::optional<QColor> chosen =
        chooseColour(initial, QStringLiteral("Battle palette %1, colour %2").arg(p).arg(i));
    if (chosen)
        editColour(p, i, *chosen);
}

// Applies the colour to the document at once instead of keeping it for Save Sprite. Nothing is
// drawn here: documentChanged sees the palette's bytes change and draws both the picture and the
// palettes.
bool frmBattleSprites::editColour(int p, int index, const QColor &chosen)
{
    if (!imageOpen() || p < 0 || p >= Table::kPaletteCount || index < 0 || index >= Table::kPaletteColours)
        return false;
    // Read again now, for the sake of its top bit: with that bit set in the stored value, a new
    // colour of 0x001F is written as 0x801F.
    const std::uint16_t stored = storedPalette(p)[static_cast<std::size_t>(index)];
    // Bit 15 is no part of the colour: it stays as it is.
    const auto bgr = static_cast<std::uint16_t>((stored & 0x8000u) | SpriteGroupTable::bgrOf(chosen.rgb()));
    return applyRecord(this, m_document, QStringLiteral("Battle palette %1 colour %2").arg(p).arg(index),
                       Table::colourPatch(p, index, bgr), QStringLiteral("Edit"));
}

// Steps to another sprite for an arrow key. True means the key is used up, which also holds at
// either end of the list, where the sprite stays the same; false leaves the key to the widget.
bool frmBattleSprites::stepKey(int key)
{
    if (m_shown < 1)
        return false;
    int next = m_shown;
    switch (key) {
    case Qt::Key_Right:
        next = std::min(Table::kCount, m_shown + 1);
        break;
    case Qt::Key_Left:
        next = std::max(1, m_shown - 1);
        break;
    case Qt::Key_Up:
        // Large steps stop at the ends: with 110 sprites, Up from 105 shows 110, and Down from 5
        // shows 1.
        next = std::min(Table::kCount, m_shown + kBigStep);
        break;
    case Qt::Key_Down:
        next = std::max(1, m_shown - kBigStep);
        break;
    default:
        return false;
    }
    // The list shows the sprite it is given, asking first about unsaved paint.
    if (next != m_shown)
        cbBattleSprite->setCurrentIndex(next - 1);
    // Handles the waiting events, the repaint among them, before the next key, so a held arrow
    // does not run ahead of the picture. Other handlers can run inside this call, so nothing after
    // it may rely on the state from before.
    QCoreApplication::processEvents();
    return true;
}

bool frmBattleSprites::swatchKey(const QKeyEvent &key)
{
    // As the sprite editor's swatches: the arrows move among the sixteen (eight to a row),
    // Space or Enter chooses one for the left button, with Shift for the right.
    int next = m_keySwatch;
    switch (key.key()) {
    case Qt::Key_Left:
        next = std::max(0, m_keySwatch - 1);
        break;
    case Qt::Key_Right:
        next = std::min(Table::kPaletteColours - 1, m_keySwatch + 1);
        break;
    case Qt::Key_Up:
        // Up and Down move by eight although the swatches lie in one row: from 10 Up goes to 2,
        // from 3 Down goes to 11. Where there is no such neighbour the mark stays.
        next = m_keySwatch >= 8 ? m_keySwatch - 8 : m_keySwatch;
        break;
    case Qt::Key_Down:
        next = m_keySwatch < 8 ? m_keySwatch + 8 : m_keySwatch;
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Chooses the marked colour without moving the mark, so the same swatch can be given to
        // both buttons in turn.
        chooseSwatch(m_keySwatch,
                     key.modifiers() & Qt::ShiftModifier ? PictureBox::RightButton : PictureBox::LeftButton);
        return true;
    default:
        return false;
    }
    // Moving the mark leaves the buttons' colours alone; they change with Space or Enter.
    m_keySwatch = next;
    drawSwatches();
    return true;
}

// Sees the events of the child widgets before they do. The resize and focus cases just react and
// let the event go on; a key that is used here stops here.
bool frmBattleSprites::eventFilter(QObject *watched, QEvent *event)
{
    // Another width can wrap the two texts differently, so their heights are worked out again.
    if (watched == fraLines && event->type() == QEvent::Resize)
        layOutLines();
    // The dotted mark is drawn while the row has the focus, so gaining or losing it needs a new
    // drawing.
    if (watched == pctBattleColors && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        drawSwatches();
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Asked before stepKey, so that on the swatch row the arrows move the mark and not the sprite.
    // Shift is let through because it picks the right button; with other modifiers the key goes on
    // below.
    if (watched == pctBattleColors && (key->modifiers() & ~Qt::ShiftModifier) == 0 && swatchKey(*key)) {
        event->accept();
        return true;
    }
    // The palette's number box and the open list keep their arrows; modifiers are shortcuts'.
    const bool own = watched == udBattlePalette || qobject_cast<QLineEdit *>(watched) ||
                     qobject_cast<QAbstractItemView *>(watched) || key->modifiers() != Qt::NoModifier;
    if (own || !stepKey(key->key()))
        return QWidget::eventFilter(watched, event);
    // Returning true keeps the key from the widget, which would otherwise act on it a second time;
    // the sprite list, for one, moves its row on an arrow.
    event->accept();
    return true;
}

void frmBattleSprites::copySprite()
{
    if (m_pixels.empty())
        return;
    // Kept in the window apart from the clipboard, so Paste Sprite still has these indexes after
    // another program has copied something.
    m_copied = copyPicture();
    // Other programs get the picture at its true size in the shown palette; pasting here uses
    // the colour indexes kept above.
    BattlePicture shown;
    shown.number = m_shown;
    shown.width = m_width;
    shown.height = m_height;
    shown.pixels = m_pixels;
    QGuiApplication::clipboard()->setImage(BattlePng::picture(shown, colours()));
    // Enables Paste Sprite, now that there is a copy.
    updateTexts();
    UserMessages::status(this, QStringLiteral("Battle sprite %1 copied (%2 pixels); Paste Sprite pastes it "
                                              "onto a battle sprite of that size")
                                   .arg(m_shown)
                                   .arg(sizeText(m_width, m_height)));
}

void frmBattleSprites::pasteSprite()
{
    if (!m_copied || m_pixels.empty())
        return;
    // The indexes come row by row without a width of their own, so on a picture of another size
    // the rows would not line up.
    if (m_copied->size != QSize(m_width, m_height)) {
        UserMessages::refuse(this,
                             QStringLiteral("Battle sprite %1 is %2 pixels, the copied picture %3 pixels. "
                                            "A picture can only be pasted onto one of the same size.")
                                 .arg(m_shown)
                                 .arg(sizeText(m_width, m_height))
                                 .arg(sizeText(m_copied->size.width(), m_copied->size.height())));
        return;
    }
    // Indexes are pasted, not colours: the picture takes on the colours of the palette shown here.
    // Pasting an identical picture changes no pixel and leaves nothing to undo.
    paintPicture(m_copied->pixels);
}

// The usual choosePicture: a file dialog titled for export or import that suggests the file name
// BattlePng gives this sprite.
QString frmBattleSprites::defaultPictureFile(bool save, bool *nearest)
{
    return PictureFileDialog::choose(this,
                                     QStringLiteral("%1 Battle sprite %2")
                                         .arg(save ? QStringLiteral("Export") : QStringLiteral("Import"))
                                         .arg(m_shown),
                                     save, BattlePng::fileName(m_shown), nearest);
}

void frmBattleSprites::exportPicture()
{
    if (m_pixels.empty())
        return;
    const QString path = choosePicture(true, nullptr);
    if (path.isEmpty())
        return;
    // What the window shows goes out, unsaved paint included, in the palette shown.
    BattlePicture shown;
    shown.number = m_shown;
    shown.width = m_width;
    shown.height = m_height;
    shown.pixels = m_pixels;
    const QByteArray bytes = SpritePng::pngBytes(BattlePng::picture(shown, colours()));
    // sayExported gets the outcome and reports success and failure alike, so nothing is tested
    // here.
    sayExported(path, SpritePng::writeFile(bytes, path), QStringLiteral("Export Battle Sprite"));
}

// Works as a chain: each step runs while error is empty, and the first failure skips the rest. The
// picture is painted after the last check, so a refused file leaves the sprite and its undo
// untouched.
void frmBattleSprites::importPicture()
{
    if (!imageOpen() || m_pixels.empty())
        return;
    bool nearest = false;
    const QString path = choosePicture(false, &nearest);
    if (path.isEmpty())
        return;
    // The picture as it stands, paint included, is what the file is matched against, together with
    // the shown palette.
    BattlePicture present;
    present.number = m_shown;
    present.width = m_width;
    present.height = m_height;
    present.pixels = m_pixels;
    QByteArray png;
    QImage image;
    std::vector<std::uint8_t> pixels;
    int mapped = 0;
    std::string error = SpritePng::readPicture(path, png);
    if (error.empty())
        error = SpritePng::decode(png, image);
    // Turns the file's colours into palette indexes. Exact or nearest matching follows the user's
    // choice in the dialog, and mapped counts the pixels that were given a nearest colour.
    if (error.empty())
        error = BattlePng::indexes(image, present, colours(), m_palette, pixels,
                                   nearest ? SpritePng::Match::Nearest : SpritePng::Match::Exact, &mapped);
    if (error.empty()) {
        // A picture that could never be saved where its stream lies is refused now, as Save
        // would refuse it.
        const RomDocument::Reading look(*m_document);
        // A trial run of the save: its patch is dropped and just the error is used.
        const Table::Save save = m_table.save(m_shown, pixels, m_document->reader(), m_document->endOffset());
        if (!save.ok())
            error = save.error;
    }
    if (!error.empty()) {
        // The hint about nearest colours is added when the error is one that this kind of matching
        // would get past.
        UserMessages::refuse(this,
                             QStringLiteral("%1: %2.\n\nBattle sprite %3 is left as it was. %4")
                                     .arg(QDir::toNativeSeparators(path), QString::fromStdString(error))
                                     .arg(m_shown)
                                     .arg(nothingWritten()) +
                                 (SpritePng::nearestWouldTake(error) ? nearestColourHint() : QString()));
        return;
    }
    // Painting happens inside this call: paintPicture makes the import one stroke and tells
    // whether a pixel changed, which the status text needs.
    sayImported(path, paintPicture(pixels), mapped, QStringLiteral("Save Sprite"));
}
