#include "sprites/UnsavedPaint.h"

#include "document/RomDocument.h"
#include "sprites/PictureBox.h"
#include "ui/UserMessages.h"

#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <utility>

UnsavedPaint::UnsavedPaint(QWidget *window, RomDocument *document, QString title)
    : m_window(window), m_document(document), m_title(std::move(title))
{
    // The title with the place of Qt's modified mark, which follows the paint.
    m_window->setWindowTitle(m_title);
    EditorState::showModifiedMark(m_window);
    QObject::connect(&m_strokes, &QUndoStack::cleanChanged, m_window, [this] { followStrokes(); });
    QObject::connect(&m_strokes, &QUndoStack::canUndoChanged, m_window, [this] { paintStateChanged(); });
}

UnsavedPaint::~UnsavedPaint()
{
    // The stack clears itself as it goes, after the window's own part is gone: nothing of the
    // window may be called then.
    m_strokes.blockSignals(true);
}

void UnsavedPaint::followStrokes()
{
    m_window->setWindowModified(hasUnsavedPaint());
    // The last stroke undone over a record that changed in the file: nothing is left to keep,
    // so the window shows the record as the file holds it.
    if (!hasUnsavedPaint() && m_changedInFile && !m_saving) {
        m_changedInFile = false;
        readAgain();
    }
    paintStateChanged();
}

std::optional<QPoint> UnsavedPaint::pixelOfCell(QPoint cell) const
{
    const QSize size = pictureSize();
    if (cell.x() < 0 || cell.y() < 0 || cell.x() >= size.width() || cell.y() >= size.height())
        return std::nullopt;
    return cell;
}

void UnsavedPaint::readFrom(std::vector<ReadBytes> read)
{
    m_read = std::move(read);
    m_changedInFile = false;
    m_strokeAt.reset();
    m_strokes.clear();
    m_window->setWindowModified(false);
    paintStateChanged();
}

bool UnsavedPaint::touchesRead(long offset, long length) const
{
    const long end = offset + length;
    return std::any_of(m_read.begin(), m_read.end(), [offset, end](const ReadBytes &run) {
        return run.offset < end && offset < run.offset + static_cast<long>(run.bytes.size());
    });
}

bool UnsavedPaint::stillAsRead() const
{
    return std::all_of(m_read.begin(), m_read.end(), [this](const ReadBytes &run) {
        return EditorState::stillAsRead(m_document, run.offset, run.bytes);
    });
}

void UnsavedPaint::recordChanged(long offset, long length)
{
    if (m_saving || !m_document || !m_document->isOpen() || !touchesRead(offset, length))
        return;
    if (!hasUnsavedPaint()) {
        readAgain();
        return;
    }
    // The paint stays; what it is laid on is what the window read, and Save asks.
    const bool before = m_changedInFile;
    m_changedInFile = !stillAsRead();
    if (m_changedInFile && !before)
        UserMessages::status(m_window,
                             QStringLiteral("%1 changed in the file under the unsaved paint (an undo, "
                                            "or another window's write); the paint stays, and "
                                            "saving asks whether to reload or overwrite")
                                 .arg(paintedRecord()));
    if (m_changedInFile != before)
        paintStateChanged();
}

void UnsavedPaint::beginStroke()
{
    ++m_stroke;
    m_strokeAt.reset();
}

void UnsavedPaint::setButtonSquares(ShapeSquare *left, ShapeSquare *right)
{
    m_leftSquare = left;
    m_rightSquare = right;
}

void UnsavedPaint::chooseButtonColour(int button, int index, QRgb colour)
{
    if (index < 0 || index > 15)
        return;
    ShapeSquare *square = nullptr;
    if (button == PictureBox::LeftButton) {
        m_leftColour = index;
        square = m_leftSquare;
    } else if (button == PictureBox::RightButton) {
        m_rightColour = index;
        square = m_rightSquare;
    } else {
        return;
    }
    if (square) {
        square->setFillColor(QColor::fromRgb(colour));
        square->setTag(QString::number(index));
    }
}

void UnsavedPaint::showButtonColours(const std::function<QRgb(int index)> &colourOf)
{
    if (m_leftSquare)
        m_leftSquare->setFillColor(QColor::fromRgb(colourOf(m_leftColour)));
    if (m_rightSquare)
        m_rightSquare->setFillColor(QColor::fromRgb(colourOf(m_rightColour)));
}

int UnsavedPaint::buttonColour(int button) const
{
    if (button == PictureBox::LeftButton)
        return m_leftColour;
    if (button == PictureBox::RightButton)
        return m_rightColour;
    return -1;
}

void UnsavedPaint::paintWithButton(int button, QPointF position, int scale, bool press)
{
    const int index = buttonColour(button);
    if (index < 0 || scale <= 0)
        return; // no button, the middle one, or several at once
    if (press)
        beginStroke();
    // The mouse reports where it is now and then: the stroke is the line of cells from the
    // one it reached last.
    const QPoint cell(static_cast<int>(std::floor(position.x() / scale)),
                      static_cast<int>(std::floor(position.y() / scale)));
    strokeTo(cell, static_cast<std::uint8_t>(index));
}

void UnsavedPaint::strokeTo(QPoint cell, std::uint8_t index)
{
    const QPoint from = m_strokeAt.value_or(cell);
    m_strokeAt = cell;
    std::vector<PaintStroke::PixelChange> changes;
    for (const QPoint &each : PaintStroke::line(from, cell)) {
        if (const std::optional<QPoint> at = pixelOfCell(each))
            changes.push_back({*at, pixel(*at), index});
    }
    push(std::move(changes));
}

bool UnsavedPaint::paintPicture(const std::vector<std::uint8_t> &indexes)
{
    const QSize size = pictureSize();
    if (indexes.size() != static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height()))
        return false;
    std::vector<PaintStroke::PixelChange> changes;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const std::uint8_t after = indexes[static_cast<std::size_t>(y) * size.width() + x];
            const std::uint8_t before = pixel(QPoint(x, y));
            if (after != before)
                changes.push_back({QPoint(x, y), before, after});
        }
    }
    if (changes.empty())
        return false;
    // A stroke of its own, never merged with the paint before or after it.
    ++m_stroke;
    push(std::move(changes));
    ++m_stroke;
    return true;
}

void UnsavedPaint::push(std::vector<PaintStroke::PixelChange> changes)
{
    // Pixels given the colour they have change nothing (and make nothing to undo).
    changes.erase(
        std::remove_if(changes.begin(), changes.end(),
                       [](const PaintStroke::PixelChange &change) { return change.before == change.after; }),
        changes.end());
    if (!changes.empty())
        m_strokes.push(new PaintStroke(*this, m_stroke, std::move(changes)));
}

void UnsavedPaint::undoStroke()
{
    m_strokes.undo();
}

void UnsavedPaint::discardPaint()
{
    if (!hasUnsavedPaint())
        return;
    while (m_strokes.canUndo() && !m_strokes.isClean())
        m_strokes.undo();
    // Undone to the record as read, over a record the file holds otherwise now, the window
    // has read it again already (followStrokes).
    m_strokes.clear();
}

UnsavedPaint::Copied UnsavedPaint::copyPicture() const
{
    Copied copied;
    copied.size = pictureSize();
    copied.pixels.reserve(static_cast<std::size_t>(copied.size.width() * copied.size.height()));
    for (int y = 0; y < copied.size.height(); ++y)
        for (int x = 0; x < copied.size.width(); ++x)
            copied.pixels.push_back(pixel(QPoint(x, y)));
    return copied;
}

bool UnsavedPaint::leaveUnsavedPaint(const QString &leaving, QWidget *parent)
{
    if (!hasUnsavedPaint())
        return true;
    const bool canSave = m_document && m_document->isOpen();
    QString text = QStringLiteral("%1 has unsaved paint.\n\n").arg(paintedRecord());
    QStringList buttons{QStringLiteral("&Save"), QStringLiteral("&Discard"), QStringLiteral("&Cancel")};
    if (canSave) {
        text += QStringLiteral("Save it before %1?").arg(leaving);
    } else {
        text += QStringLiteral("No ROM is open to save it to. Discard it before %1?").arg(leaving);
        buttons.removeFirst();
    }
    // Enter saves (the work is kept, in the file); without an image it keeps the paint.
    const int answer = UserMessages::choose(parent ? parent : m_window, m_title, text, buttons,
                                            canSave ? 0 : static_cast<int>(buttons.size()) - 1);
    const int save = canSave ? 0 : -1, discard = canSave ? 1 : 0;
    if (answer == save)
        return applyChanges();
    if (answer == discard) {
        discardPaint();
        return true;
    }
    return false;
}

bool UnsavedPaint::savePaint()
{
    if (!requireOpenRom(m_window, m_document))
        return false;
    if (m_changedInFile || !stillAsRead()) {
        switch (EditorState::askStale(m_window, paintedRecord(), m_title)) {
        case EditorState::Stale::Reload:
            readAgain();
            return false;
        case EditorState::Stale::Cancel:
            return false;
        case EditorState::Stale::Overwrite:
            break;
        }
    }
    const std::optional<Patch> patch = savedPatch();
    if (!patch)
        return false;
    m_saving = true;
    const bool written = applyRecord(m_window, m_document, paintedRecord(),
                                     EditorState::onlyChanged(m_document, *patch), QStringLiteral("Save"));
    // The file now holds what the window shows; read again while the save is still under way,
    // so the window knows the write was its own.
    if (written)
        readAgain();
    m_saving = false;
    return written; // otherwise the paint stays, to be saved again
}

namespace
{
// "Sprite 18" in the middle of a sentence.
QString midSentence(QString record)
{
    if (!record.isEmpty())
        record[0] = record[0].toLower();
    return record;
}
} // namespace

void UnsavedPaint::sayExported(const QString &path, const SpritePng::Outcome &outcome, const QString &action)
{
    if (outcome.ok())
        UserMessages::status(
            m_window,
            QStringLiteral("%1 exported to %2").arg(paintedRecord(), QDir::toNativeSeparators(path)));
    else
        UserMessages::failure(m_window, action,
                              QStringLiteral("%1 could not be exported: %2 %3\n\n%4")
                                  .arg(paintedRecord(), QString::fromStdString(outcome.file),
                                       QString::fromStdString(outcome.error), nothingWritten()));
}

void UnsavedPaint::sayImported(const QString &path, bool changed, int mapped, const QString &saveCaption)
{
    const QString nearest = mapped == 0 ? QString()
                                        : QStringLiteral(" (%1 given the nearest colour of the palette)")
                                              .arg(mapped == 1 ? QStringLiteral("1 pixel")
                                                               : QStringLiteral("%1 pixels").arg(mapped));
    const QString file = QFileInfo(path).fileName(), record = midSentence(paintedRecord());
    UserMessages::status(
        m_window,
        changed
            ? QStringLiteral("%1 imported onto %2%3; %4 writes it").arg(file, record, nearest, saveCaption)
            : QStringLiteral("%1 shows %2 as it is%3; nothing changed").arg(file, record, nearest));
}

void UnsavedPaint::addSaveKey(const std::function<void()> &save)
{
    auto *key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), m_window);
    key->setObjectName(QStringLiteral("scSave"));
    key->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(key, &QShortcut::activated, m_window, save);
}

QStringList UnsavedPaint::unappliedRecords() const
{
    return hasUnsavedPaint() ? QStringList{paintedRecord()} : QStringList{};
}

bool UnsavedPaint::settleBefore(QWidget *parent, const LeaveOccasion &occasion, bool)
{
    return leaveUnsavedPaint(occasion.doing, parent);
}

void UnsavedPaint::imageReopened()
{
    if (m_read.empty() || !m_document || !m_document->isOpen())
        return;
    if (stillAsRead()) {
        // The paint lies on the very bytes the file holds.
        imageKept();
        return;
    }
    // Another file under the same name, or the same one changed while it was closed (a
    // backup copied over it, say): paint laid on other bytes must not be written into it.
    const bool painted = hasUnsavedPaint();
    readAgain();
    if (!painted)
        return;
    UserMessages::information(
        m_window, m_title,
        QStringLiteral("%1 in the file just opened is not what this window had read, so "
                       "its unsaved paint was dropped. %1 is shown as the file holds it "
                       "now.")
            .arg(paintedRecord()));
}
