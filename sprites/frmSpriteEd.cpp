#include "sprites/frmSpriteEd.h"
#include "sprites/PictureFileDialog.h"

#include "sprites/PictureBox.h"
#include "sprites/ShapeSquare.h"

#include "records/png/SpritePng.h"
#include "records/sprites/mdSprite.h"
#include "ui/EditorState.h"
#include "ui/FileDialogOption.h"
#include "ui/Twips.h"
#include "ui/UserMessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <algorithm>
#include <cstdlib>
#include <utility>

namespace
{

const QString kFrameCaption = QStringLiteral("Sprite Stats: ");
const char *const kPenTool = "pen";
const QString kPenPicture = QStringLiteral(":/assets/pen.xpm");

const QString kEditorTitle = QStringLiteral("Sprite Editor");
constexpr std::size_t kPixelsDrawnAlone = 64;

template <typename T>
T *makeControl(QWidget *parent, const QString &name, int left, int top, int width, int height)
{
    auto *control = new T(parent);
    control->setObjectName(name);
    placePixels(control, left, top, width, height);
    return control;
}

// A colour swatch: a picture box that the keyboard reaches (a click leaves the focus where it
// was, as the picture does) and that shows a frame while it has the focus. The sixteen are
// one stop of Tab: only the one last moved to takes Tab, and the arrows move among them.
class SwatchBox : public PictureBox
{
public:
    explicit SwatchBox(QWidget *parent) : PictureBox(parent) { setFocusPolicy(Qt::NoFocus); }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        PictureBox::paintEvent(event);
        if (!hasFocus())
            return;
        // Two rings, one dark and one light, so that the frame shows on every colour.
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Highlight));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
        painter.setPen(Qt::white);
        painter.drawRect(rect().adjusted(2, 2, -3, -3));
    }
    void focusInEvent(QFocusEvent *event) override
    {
        PictureBox::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        PictureBox::focusOutEvent(event);
        update();
    }
};

} // namespace

frmSpriteEd::frmSpriteEd(RomDocument *document, QWidget *parent)
    : QWidget(parent), UnsavedPaint(this, document, kEditorTitle), m_document(document)
{
    setObjectName(QStringLiteral("frmSpriteEd"));
    // Where the desktop first places the window.
    setProperty("desktopPosition", QPoint(4, 30));
    setWindowIcon(QIcon(QStringLiteral(":/assets/spriteeditor.xpm")));
    // The tab strip behind everything is 553 x 425; the window is at least large enough to
    // show all of it, and may be made larger to give the picture more room.
    setMinimumSize(Twips::pixelSize(this, 553, 425));
    resize(minimumSize());

    strpMain = makeControl<QTabWidget>(this, QStringLiteral("strpMain"), 0, 0, 553, 425);
    strpMain->addTab(new QWidget, QStringLiteral("Sprites"));

    // Everything else lies on the frame, in front of the tab strip.
    frameMain = makeControl<QGroupBox>(this, QStringLiteral("frameMain"), 8, 24, 537, 393);
    frameMain->setTitle(kFrameCaption);

    pctBorder = makeControl<QScrollArea>(frameMain, QStringLiteral("pctBorder"), 24, 24, 313, 273);
    pctBorder->setWidgetResizable(false);
    pctBorder->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pctBorder->setBackgroundRole(QPalette::Dark);
    // The largest sprite is taller than the holder; the user scrolls to its lower rows.
    pctBorder->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    pctBorder->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A click on the picture paints; the keyboard stays with the control that had it (Space
    // on a focused Save Sprite still saves).
    pctBorder->setFocusPolicy(Qt::NoFocus);
    pctMain = new PictureBox;
    pctMain->setObjectName(QStringLiteral("pctMain"));
    pctMain->setBackColor(Qt::black);
    pctMain->setCursor(Qt::CrossCursor);
    pctMain->resizeSurface(0, 0);
    pctBorder->setWidget(pctMain);

    // One pixel lower than the holder's 24 + 273 would leave it, so the two do not overlap.
    udPicker = makeControl<QSpinBox>(frameMain, QStringLiteral("udPicker"), 24, 297, 313, 25);
    udPicker->setRange(0, kMaxSprite);
    udPicker->setSingleStep(1);
    udPicker->setValue(0);
    udPicker->setPrefix(QStringLiteral("Sprite ")); // its caption: the number says nothing alone
    udPicker->setToolTip(QStringLiteral("Sprite number (0 to 1143). Arrow keys: Left and Right step by 1, "
                                        "Up and Down by 25."));

    cmdSave = makeControl<QPushButton>(frameMain, QStringLiteral("cmdSave"), 376, 144, 113, 17);
    cmdSave->setText(QStringLiteral("Save Sprite"));
    cmdUndo = makeControl<QPushButton>(frameMain, QStringLiteral("cmdUndo"), 376, 160, 113, 17);
    cmdUndo->setText(QStringLiteral("Undo Changes"));
    cmdCopy = makeControl<QPushButton>(frameMain, QStringLiteral("cmdCopy"), 376, 176, 113, 15);
    cmdCopy->setText(QStringLiteral("Copy Sprite"));
    cmdPaste = makeControl<QPushButton>(frameMain, QStringLiteral("cmdPaste"), 376, 190, 113, 15);
    cmdPaste->setText(QStringLiteral("Paste Sprite"));
    cmdUndo->setToolTip(QStringLiteral("Take back the last stroke of paint not yet saved"));
    cmdCopy->setToolTip(QStringLiteral("Copy this sprite's pixels (also as a picture for other programs)"));
    cmdPaste->setToolTip(QStringLiteral("Paste the copied pixels onto this sprite; Save Sprite keeps them"));
    // The picture files have two small buttons of their own in the free corner left of the
    // Saturn picture: a picture is as tall as any font makes a caption, so the column of
    // editing buttons below keeps its room. Their names are their captions for screen
    // readers and tooltips.
    cmdExport = makeControl<QPushButton>(frameMain, QStringLiteral("cmdExport"), 380, 44, 30, 26);
    cmdExport->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    cmdExport->setAccessibleName(QStringLiteral("Export Sprite..."));
    cmdExport->setToolTip(
        QStringLiteral("Export Sprite...: save this sprite as a PNG picture at its size, in "
                       "its palette's 16 colours, colour 0 transparent"));
    cmdImport = makeControl<QPushButton>(frameMain, QStringLiteral("cmdImport"), 380, 72, 30, 26);
    cmdImport->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    cmdImport->setAccessibleName(QStringLiteral("Import Sprite..."));
    cmdImport->setToolTip(QStringLiteral("Import Sprite...: paint a PNG picture of this sprite's size and "
                                         "colours onto it; Save Sprite keeps it"));

    frameTools = makeControl<QGroupBox>(frameMain, QStringLiteral("frameTools"), 384, 232, 89, 105);
    frameTools->setTitle(QStringLiteral("Tools: "));
    // The pen button sits 16 pixels from the frame's top: the caption goes on the frame's
    // top line, not above it, so that the button lies inside the frame.
    frameTools->setStyleSheet(
        QStringLiteral("QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 7px; }"
                       "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: "
                       "6px; padding: 0 2px; }"));
    cmdPen = makeControl<QPushButton>(frameTools, QStringLiteral("cmdPen"), 8, 16, 23, 23);
    cmdPen->setIcon(QIcon(kPenPicture));
    cmdPen->setToolTip(QStringLiteral("Pen"));

    pctSaturn = makeControl<PictureBox>(frameMain, QStringLiteral("pctSaturn"), 416, 40, 57, 57);
    pctSaturn->setBackColor(QColor()); // holds no picture

    // The four buttons stand one on the other above the tools, each as tall as its caption
    // needs in the user's font (15 or 17 pixels cut the letters' tails); the column grows
    // upwards, into the room below the Saturn picture. Where the buttons' own padding does
    // not fit four times, they give up padding, not caption.
    {
        QPushButton *column[] = {cmdSave, cmdUndo, cmdCopy, cmdPaste};
        constexpr int kCount = sizeof column / sizeof column[0];
        const int ceiling = pctSaturn->geometry().bottom() + 4;
        const int floor = frameTools->y() - 4;
        int height = Twips::pixelsY(this, 17);
        int caption = 0;
        for (QPushButton *button : column) {
            height = std::max(height, button->sizeHint().height());
            caption = std::max(caption, button->fontMetrics().height() + 6);
        }
        height = std::max(caption, std::min(height, (floor - ceiling) / kCount));
        int top = std::max(std::min(Twips::pixelsY(this, 144), floor - kCount * height), ceiling);
        const QRect across = Twips::pixelRect(this, 376, 0, 113, 0);
        for (QPushButton *button : column) {
            button->setGeometry(across.left(), top, across.width(), height);
            top += height;
        }
    }

    for (int i = 0; i < 16; ++i) {
        const int left = 24 + 40 * (i % 8);
        const int top = i < 8 ? 336 : 360;
        PictureBox *swatch =
            makeControl<SwatchBox>(frameMain, QStringLiteral("pctColors(%1)").arg(i), left, top, 33, 17);
        swatch->setFramed(true);
        swatch->setCursor(Qt::PointingHandCursor);
        swatch->setToolTip(QStringLiteral("Colour %1: left click for the left button, right click for "
                                          "the right button (from the keyboard: Space or Enter, "
                                          "Shift+Space or Shift+Enter)")
                               .arg(i));
        connect(swatch, &PictureBox::mouseDown, this,
                [this, i](int button, Qt::KeyboardModifiers, QPointF) { pctColors_MouseDown(i, button); });
        pctColors[static_cast<std::size_t>(i)] = swatch;
    }
    pctColors[0]->setFocusPolicy(Qt::TabFocus);

    // The left square lies in front, up and to the left of the right one.
    shpRClick = makeControl<ShapeSquare>(frameMain, QStringLiteral("shpRClick"), 360, 352, 23, 23);
    shpRClick->setToolTip(QStringLiteral("Right-button colour"));
    shpLClick = makeControl<ShapeSquare>(frameMain, QStringLiteral("shpLClick"), 352, 344, 23, 23);
    shpLClick->setToolTip(QStringLiteral("Left-button colour"));

    pctCurrent = makeControl<QLabel>(frameMain, QStringLiteral("pctCurrent"), 392, 352, 23, 23);
    pctCurrent->setFrameShape(QFrame::Box);
    pctCurrent->setScaledContents(true);
    pctCurrent->setToolTip(QStringLiteral("Current tool"));

    strpMain->lower();
    anchorControls();
    // The desktop opens the window large enough for the holder to show the largest sprite
    // whole (sprite 18, 8 x 10 tiles, 256 x 320 pixels enlarged) rather than behind a scroll
    // bar: the layout's holder is shorter than that, at every font. What the window grows by
    // goes to the holder; where the desktop has not the room, it stays smaller.
    QSize largest;
    for (const SpriteEntry &entry : Sprites)
        largest = largest.expandedTo(QSize(entry.width * 32, entry.height * 32));
    setProperty("desktopSize", size() + (largest - pctBorder->maximumViewportSize()).expandedTo(QSize(0, 0)));

    connect(udPicker, qOverload<int>(&QSpinBox::valueChanged), this, &frmSpriteEd::udPicker_Change);
    connect(cmdPen, &QPushButton::clicked, this, &frmSpriteEd::cmdPen_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmSpriteEd::cmdSave_Click);
    connect(cmdUndo, &QPushButton::clicked, this, &frmSpriteEd::cmdUndo_Click);
    connect(cmdCopy, &QPushButton::clicked, this, &frmSpriteEd::cmdCopy_Click);
    connect(cmdPaste, &QPushButton::clicked, this, &frmSpriteEd::cmdPaste_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmSpriteEd::cmdExport_Click);
    connect(cmdImport, &QPushButton::clicked, this, &frmSpriteEd::cmdImport_Click);
    if (m_document)
        connect(m_document, &RomDocument::changed, this, &frmSpriteEd::documentChanged);
    connect(pctMain, &PictureBox::mouseDown, this, &frmSpriteEd::pctMain_MouseDown);
    connect(pctMain, &PictureBox::mouseMoved, this, &frmSpriteEd::pctMain_MouseMove);
    addSaveKey([this] { cmdSave_Click(); });

    // The window sees every key before the control that has the focus.
    installEventFilter(this);
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);

    m_drawing.setTarget(pctMain);
    updateButtons();
    Form_Load();
    udPicker->setFocus(Qt::OtherFocusReason);
}

void frmSpriteEd::anchorControls()
{
    // The window as made is the least it can be. What it is made larger by goes to the
    // picture's holder; what lies right of the holder moves right with its edge, what lies
    // below it moves down, and the number box under it grows as wide as it.
    m_leastSize = size();
    const QRect picture = pctBorder->geometry();
    m_anchored.clear();
    m_anchored.push_back({strpMain, strpMain->geometry(), false, false, true, true});
    m_anchored.push_back({frameMain, frameMain->geometry(), false, false, true, true});
    for (QWidget *control : frameMain->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        const QRect at = control->geometry();
        if (control == pctBorder)
            m_anchored.push_back({control, at, false, false, true, true});
        else
            m_anchored.push_back({control, at, at.left() > picture.right(), at.top() > picture.bottom(),
                                  control == udPicker, false});
    }
}

void frmSpriteEd::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int wider = std::max(0, width() - m_leastSize.width());
    const int taller = std::max(0, height() - m_leastSize.height());
    for (const Anchored &each : m_anchored) {
        QRect at = each.at;
        at.translate(each.right ? wider : 0, each.down ? taller : 0);
        at.setSize(at.size() + QSize(each.wide ? wider : 0, each.tall ? taller : 0));
        each.control->setGeometry(at);
    }
}

void frmSpriteEd::Form_Load()
{
    ChangePalette(0);
    cmdPen_Click();
    showSprite(udPicker->value());
    pctColors_MouseDown(0, PictureBox::LeftButton);
    // Until the user picks one, the right button paints colour 0, the colour of the
    // background around the game's sprites, so it works as an eraser.
    pctColors_MouseDown(0, PictureBox::RightButton);
}

void frmSpriteEd::ChangePalette(std::int16_t Pal)
{
    if (Pal < 0 || Pal > 5)
        return;
    for (std::size_t i = 0; i < pctColors.size(); ++i)
        pctColors[i]->setBackColor(QColor::fromRgb(clsSprite::ColorTable[i][static_cast<std::size_t>(Pal)]));
}

bool frmSpriteEd::imageOpen()
{
    if (m_document && m_document->isOpen())
        return true;
    requireOpenRom(this, m_document);
    return false;
}

bool frmSpriteEd::showSprite(int n)
{
    if (!imageOpen()) {
        if (m_shown >= 0) {
            const QSignalBlocker blocker(udPicker);
            udPicker->setValue(m_shown);
        }
        return false;
    }
    const SpriteEntry &entry = Sprites[static_cast<std::size_t>(n)];
    // The sprite's bytes are read once: the tiles are made of them, and they are what the
    // paint is laid on.
    const std::size_t count =
        32u * static_cast<std::size_t>(entry.width) * static_cast<std::size_t>(entry.height);
    std::vector<std::uint8_t> bytes = m_document->read(entry.address, count);
    const auto fromBytes = [&bytes, base = long{entry.address}](long offset) -> std::uint8_t {
        const long at = offset - base;
        return at >= 0 && static_cast<std::size_t>(at) < bytes.size() ? bytes[static_cast<std::size_t>(at)]
                                                                      : 0;
    };
    if (!m_sprite.Initialize(entry.width, entry.height, entry.palette, entry.address, fromBytes))
        return false;
    m_shown = n;
    m_drawing.DrawSprite(m_sprite);
    readFrom({{long{entry.address}, std::move(bytes)}});
    ChangePalette(entry.palette);
    updateCaption();
    updateButtons();
    return true;
}

void frmSpriteEd::documentChanged(quint32 offset, quint32 length)
{
    if (m_shown < 0 || !m_sprite.isLoaded())
        return;
    // The file's bytes of the sprite shown are new (an undone or redone save, say): shown
    // as they are, or under unsaved paint kept and said.
    recordChanged(static_cast<long>(offset), static_cast<long>(length));
}

QString frmSpriteEd::paintedRecord() const
{
    return QStringLiteral("Sprite %1").arg(m_shown);
}

void frmSpriteEd::readAgain()
{
    if (m_shown >= 0)
        showSprite(m_shown);
}

std::optional<Patch> frmSpriteEd::savedPatch()
{
    return m_sprite.patch();
}

void frmSpriteEd::paintStateChanged()
{
    updateCaption();
    updateButtons();
}

QSize frmSpriteEd::pictureSize() const
{
    return m_sprite.isLoaded() ? QSize(m_sprite.pixelWidth(), m_sprite.pixelHeight()) : QSize();
}

std::uint8_t frmSpriteEd::pixel(QPoint at) const
{
    return m_sprite.GetPix(at.x(), at.y());
}

void frmSpriteEd::setPixel(QPoint at, std::uint8_t index)
{
    m_sprite.SetPix(at.x(), at.y(), index);
}

void frmSpriteEd::pixelsSet(const std::vector<QPoint> &at)
{
    // A stroke's few pixels are drawn one by one; a paste, an import or an undo of a long
    // stroke draws the sprite anew.
    if (at.size() <= kPixelsDrawnAlone) {
        for (const QPoint &each : at)
            m_drawing.DrawPixel(m_sprite, each.x(), each.y());
    } else {
        m_drawing.DrawSprite(m_sprite);
    }
}

void frmSpriteEd::updateCaption()
{
    QString caption = kFrameCaption;
    if (m_shown >= 0)
        caption += QStringLiteral("Sprite #%1").arg(m_shown);
    if (hasUnsavedPaint())
        caption += QLatin1Char('*');
    if (changedInFile())
        caption += QStringLiteral(" (changed in the file since it was read)");
    frameMain->setTitle(caption);
}

void frmSpriteEd::updateButtons()
{
    cmdUndo->setEnabled(canUndoStroke());
    cmdCopy->setEnabled(m_sprite.isLoaded());
    cmdPaste->setEnabled(m_sprite.isLoaded() && m_copied.has_value());
    cmdExport->setEnabled(m_sprite.isLoaded());
    cmdImport->setEnabled(m_sprite.isLoaded());
}

void frmSpriteEd::udPicker_Change(int value)
{
    if (value == m_shown && m_sprite.isLoaded())
        return;
    // Unsaved paint is asked about only when there is an image to read the next sprite from.
    if (m_document && m_document->isOpen() &&
        !leaveUnsavedPaint(QStringLiteral("showing sprite %1").arg(value))) {
        putNumberBack();
        return;
    }
    if (!showSprite(value))
        putNumberBack();
}

void frmSpriteEd::putNumberBack()
{
    if (m_shown < 0 || udPicker->value() == m_shown)
        return;
    const QSignalBlocker blocker(udPicker);
    udPicker->setValue(m_shown);
}

void frmSpriteEd::closeEvent(QCloseEvent *event)
{
    if (leaveUnsavedPaint(QStringLiteral("closing the sprite editor")))
        event->accept();
    else
        event->ignore();
}

bool frmSpriteEd::Form_KeyDown(int KeyCode, Qt::KeyboardModifiers)
{
    const int value = udPicker->value();
    int next = value;
    switch (KeyCode) {
    case Qt::Key_Right:
        if (value < kMaxSprite)
            next = value + 1;
        break;
    case Qt::Key_Left:
        if (value > 0)
            next = value - 1;
        break;
    case Qt::Key_Up:
        next = value + kBigStep < kMaxSprite ? value + kBigStep : kMaxSprite;
        break;
    case Qt::Key_Down:
        next = value - kBigStep > 0 ? value - kBigStep : 0;
        break;
    default:
        // Modifiers, shortcuts, Space on a button, digits in the number box: theirs, and
        // the sprite and its paint stay.
        return false;
    }
    // The number box shows the sprite it is given, asking first about unsaved paint; an arrow
    // that steps nowhere (Right at the last sprite) reads nothing again.
    if (next != value)
        udPicker->setValue(next);
    // Let a repeated key or a click be handled before this one returns, so holding an
    // arrow key shows each sprite it passes.
    QCoreApplication::processEvents();
    return true;
}

bool frmSpriteEd::swatchKey(int Index, const QKeyEvent &key)
{
    int next = Index;
    switch (key.key()) {
    case Qt::Key_Left:
        next = Index > 0 ? Index - 1 : Index;
        break;
    case Qt::Key_Right:
        next = Index < 15 ? Index + 1 : Index;
        break;
    case Qt::Key_Up:
        next = Index >= 8 ? Index - 8 : Index;
        break;
    case Qt::Key_Down:
        next = Index < 8 ? Index + 8 : Index;
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        pctColors_MouseDown(Index, key.modifiers() & Qt::ShiftModifier ? PictureBox::RightButton
                                                                       : PictureBox::LeftButton);
        return true;
    default:
        return false;
    }
    // The Tab stop moves with the focus, so that Tab leaves the swatches and comes back to
    // the one left.
    pctColors[static_cast<std::size_t>(Index)]->setFocusPolicy(Qt::NoFocus);
    pctColors[static_cast<std::size_t>(next)]->setFocusPolicy(Qt::TabFocus);
    pctColors[static_cast<std::size_t>(next)]->setFocus(Qt::OtherFocusReason);
    return true;
}

bool frmSpriteEd::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // A focused swatch keeps the arrows for moving among the swatches.
    const auto swatch = std::find(pctColors.begin(), pctColors.end(), watched);
    if (swatch != pctColors.end() && swatchKey(static_cast<int>(swatch - pctColors.begin()), *key)) {
        event->accept();
        return true;
    }
    if (!Form_KeyDown(key->key(), key->modifiers()))
        return QWidget::eventFilter(watched, event);
    // Arrow keys belong to the window alone: the sprite number must not step twice.
    event->accept();
    return true;
}

void frmSpriteEd::cmdPen_Click()
{
    pctCurrent->setPixmap(QPixmap(kPenPicture));
    pctCurrent->setProperty("tag", QString::fromLatin1(kPenTool));
    pctCurrent->update();
}

void frmSpriteEd::cmdSave_Click()
{
    saveSprite();
}

bool frmSpriteEd::saveSprite()
{
    if (!imageOpen())
        return false;
    if (!m_sprite.isLoaded()) {
        UserMessages::refuse(this,
                             QStringLiteral("No sprite is shown yet. Choose a sprite number, then "
                                            "paint and save it."),
                             udPicker);
        return false;
    }
    // Only the bytes the paint changed are written.
    return savePaint();
}

void frmSpriteEd::cmdUndo_Click()
{
    undoStroke();
}

void frmSpriteEd::cmdCopy_Click()
{
    if (!m_sprite.isLoaded())
        return;
    m_copied = copyPicture();
    // Other programs get the picture at its true size in its palette; pasting here uses the
    // colour indexes kept above, so no colour is ever matched back to an index.
    QGuiApplication::clipboard()->setImage(SpriteDrawing::Picture(m_sprite));
    updateButtons();
    UserMessages::status(this,
                         QStringLiteral("Sprite %1 copied (%2 x %3 pixels); Paste Sprite pastes it onto a "
                                        "sprite of that size")
                             .arg(m_shown)
                             .arg(m_copied->size.width())
                             .arg(m_copied->size.height()));
}

void frmSpriteEd::cmdPaste_Click()
{
    if (!m_copied || !m_sprite.isLoaded())
        return;
    const int width = m_sprite.pixelWidth(), height = m_sprite.pixelHeight();
    if (m_copied->size != QSize(width, height)) {
        UserMessages::refuse(
            this, QStringLiteral("Sprite %1 is %2 x %3 pixels, the copied sprite %4 x %5 pixels. A "
                                 "sprite can only be pasted onto a sprite of the same size.")
                      .arg(m_shown)
                      .arg(width)
                      .arg(height)
                      .arg(m_copied->size.width())
                      .arg(m_copied->size.height()));
        return;
    }
    // A stroke of its own, never merged with the paint before it.
    paintPicture(m_copied->pixels);
}

QString frmSpriteEd::choosePicture(bool save)
{
    // Made at first use: a file dialog takes longer to build than the rest of the window.
    if (!cdMain) {
        cdMain = new QFileDialog(this);
        cdMain->setObjectName(QStringLiteral("cdMain"));
        cdMain->setOption(QFileDialog::DontUseNativeDialog);
        cdMain->setModal(true);
        // Strict unless asked: a picture from a paint program may carry colours of its own.
        chkNearest = addNearestColourOption(cdMain);
    }
    if (chkNearest)
        chkNearest->setVisible(!save);
    PictureFileDialog::prepare(*cdMain,
                               QStringLiteral("%1 Sprite %2")
                                   .arg(save ? QStringLiteral("Export") : QStringLiteral("Import"))
                                   .arg(m_shown),
                               save, SpritePng::fileName(m_shown));
    return PictureFileDialog::run(*cdMain);
}

void frmSpriteEd::cmdExport_Click()
{
    if (!m_sprite.isLoaded())
        return;
    const QString path = choosePicture(true);
    if (path.isEmpty())
        return;
    // What the window shows goes out, unsaved paint included, as Copy Sprite takes it.
    sayExported(path, SpritePng::write(m_sprite, path), QStringLiteral("Export Sprite"));
}

void frmSpriteEd::cmdImport_Click()
{
    if (!imageOpen() || !m_sprite.isLoaded())
        return;
    const QString path = choosePicture(false);
    if (path.isEmpty())
        return;
    std::vector<std::uint8_t> pixels;
    int mapped = 0;
    const std::string error = SpritePng::indexesOfFile(
        path, m_shown, m_sprite, pixels,
        chkNearest && chkNearest->isChecked() ? SpritePng::Match::Nearest : SpritePng::Match::Exact, &mapped);
    if (!error.empty()) {
        UserMessages::refuse(this,
                             QStringLiteral("%1: %2.\n\nSprite %3 is left as it was. %4%5")
                                 .arg(QDir::toNativeSeparators(path), QString::fromStdString(error))
                                 .arg(m_shown)
                                 .arg(nothingWritten())
                                 .arg(SpritePng::nearestWouldTake(error) ? nearestColourHint() : QString()));
        return;
    }
    // Unsaved paint like a paste: one stroke of its own, kept by Save Sprite.
    sayImported(path, paintPicture(pixels), mapped, QStringLiteral("Save Sprite"));
}

void frmSpriteEd::pctColors_MouseDown(int Index, int Button)
{
    ShapeSquare *square = nullptr;
    if (Button == PictureBox::LeftButton)
        square = shpLClick;
    else if (Button == PictureBox::RightButton)
        square = shpRClick;
    if (!square)
        return;
    square->setFillColor(pctColors[static_cast<std::size_t>(Index)]->backColor());
    square->setTag(QString::number(Index));
}

void frmSpriteEd::pctMain_MouseDown(int Button, Qt::KeyboardModifiers, QPointF position)
{
    // Every press starts a stroke; the moves until the next press belong to it.
    beginStroke();
    paintAt(Button, position);
}

void frmSpriteEd::pctMain_MouseMove(int Button, Qt::KeyboardModifiers, QPointF position)
{
    paintAt(Button, position);
}

void frmSpriteEd::paintAt(int Button, QPointF position)
{
    if (position.x() < 0 || position.y() < 0 || position.x() >= pctMain->width() ||
        position.y() >= pctMain->height())
        return;
    QString tag;
    if (Button == PictureBox::LeftButton)
        tag = shpLClick->tag();
    else if (Button == PictureBox::RightButton)
        tag = shpRClick->tag();
    else
        return; // no button, the middle one, or several at once
    if (pctCurrent->property("tag").toString() != QLatin1String(kPenTool))
        return;
    bool ok = false;
    const int index = tag.toInt(&ok);
    if (!ok || index < 0 || index > 15)
        return;
    const int x = static_cast<int>(position.x() / SpriteDrawing::kScale);
    const int y = static_cast<int>(position.y() / SpriteDrawing::kScale);
    if (!m_sprite.isLoaded() || x >= m_sprite.pixelWidth() || y >= m_sprite.pixelHeight())
        return;
    // The mouse reports where it is now and then, not every pixel it crosses: a stroke is
    // the line from the pixel painted last to this one.
    strokeTo(QPoint(x, y), static_cast<std::uint8_t>(index));
}
