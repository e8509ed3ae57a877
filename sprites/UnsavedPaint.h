#pragma once

#include "records/png/SpritePng.h"
#include "rom/Patch.h"
#include "sprites/IndexedPicture.h"
#include "sprites/PaintStroke.h"
#include "sprites/ShapeSquare.h"
#include "ui/EditorState.h"

#include <QColor>
#include <QPointF>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUndoStack>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QWidget;
class RomDocument;

// What every paint window shares (the sprite editor, Sprite Groups): a picture of palette
// indexes painted with strokes, kept in the window until Save writes it, and one rule for that
// paint. The window derives from it and says what is its own: the record's name, how it reads
// the record again, and what Save writes.
//
// - Strokes: a press starts one, and every move paints the line from the cell it painted last,
//   so a fast mouse leaves no gaps. A paste or an import is one stroke of its own. Each stroke
//   is one step of the window's own undo (Undo Changes); the document's history is not touched
//   until Save.
// - The window's title carries Qt's modified mark while paint is unsaved.
// - Leaving paint (another record, closing the window, quitting, another image) asks the
//   window's own question: "Sprite 18 has unsaved paint." Save, Discard or Cancel; without an
//   image open, Discard or Cancel.
// - The record changed in the file under the window (an undo, another window's write): a
//   window without paint shows it as the file now holds it; a window with paint keeps it, says
//   the picture changed in the file, and Save then asks Reload / Overwrite / Cancel as Apply
//   does in the record windows.
// - The image opened again keeps the paint only where the file holds the record byte for byte
//   as it was read.
class UnsavedPaint : public UnappliedEdits, public IndexedPicture
{
public:
    // A run of the record's bytes as the window read them: what its paint is laid on.
    struct ReadBytes {
        long offset = 0;
        std::vector<std::uint8_t> bytes;
    };
    // A picture's colour indexes, row by row, as Copy takes them.
    struct Copied {
        QSize size;
        std::vector<std::uint8_t> pixels;
    };

    // window is the paint window itself, title its title: the title's modified mark, the
    // questions and the status bar are the window's.
    UnsavedPaint(QWidget *window, RomDocument *document, QString title);
    ~UnsavedPaint() override;
    UnsavedPaint(const UnsavedPaint &) = delete;
    UnsavedPaint &operator=(const UnsavedPaint &) = delete;

    // True while the picture holds paint that Save has not written.
    bool hasUnsavedPaint() const { return !m_strokes.isClean(); }
    bool canUndoStroke() const { return m_strokes.canUndo(); }
    // The record changed in the file since the window read it, under unsaved paint.
    bool changedInFile() const { return m_changedInFile; }

    // Takes back the last stroke.
    void undoStroke();
    // Drops the unsaved paint: the picture as it was read.
    void discardPaint();
    // Asks what becomes of unsaved paint before `leaving` ("showing sprite 19"): true to go
    // on (saved, or discarded), false to stay with the paint. Nothing is asked without paint.
    bool leaveUnsavedPaint(const QString &leaving, QWidget *parent = nullptr);

    // The picture's indexes, for Copy.
    Copied copyPicture() const;

    // Close ROM, quitting and another image ask the window's own question.
    QStringList unappliedRecords() const override;
    bool applyChanges() override { return savePaint(); }
    void discardEdits() override { discardPaint(); }
    void imageReopened() override;
    bool settleBefore(QWidget *parent, const LeaveOccasion &occasion, bool canApply) override;

protected:
    // The record as messages name it: "Sprite 18", "Sprite group 7".
    virtual QString paintedRecord() const = 0;
    // Reads the record from the file again and shows it (calling readFrom), dropping the paint.
    virtual void readAgain() = 0;
    // The picture's bytes as Save writes them (only those that differ from the file go), or
    // nothing when the picture cannot be written (the window has told the user why).
    virtual std::optional<Patch> savedPatch() = 0;
    // The paint, or what is known of the file under it, changed: captions, marks, buttons.
    virtual void paintStateChanged() {}
    // The image opened again holds the record as read, so the paint stayed: what else the
    // window shows from the image (palettes) may follow it.
    virtual void imageKept() {}
    // The picture's pixel a cell of the window's grid shows, if any; cells are what strokes
    // are drawn in (the picture's own pixels unless the window lays it out otherwise).
    virtual std::optional<QPoint> pixelOfCell(QPoint cell) const;

    // The window read its record: these bytes are what paint is laid on from now; paint and
    // the undo of it are dropped.
    void readFrom(std::vector<ReadBytes> read);
    const std::vector<ReadBytes> &readBytes() const { return m_read; }
    // Whether [offset, offset + length) holds any byte the paint is laid on.
    bool touchesRead(long offset, long length) const;
    // Whether the file holds, this moment, the bytes the window read.
    bool stillAsRead() const;
    // The document changed [offset, offset + length): the rule above.
    void recordChanged(long offset, long length);

    // A press on the picture starts a stroke; each cell the mouse reports then paints the line
    // from the cell before it (the press's cell for the first) with index.
    void beginStroke();
    void strokeTo(QPoint cell, std::uint8_t index);
    // The colours the two mouse buttons paint with (palette indexes 0-15), each shown in its
    // square: the left button's and the right's.
    void setButtonSquares(ShapeSquare *left, ShapeSquare *right);
    // Gives a button (PictureBox::LeftButton or RightButton) a palette index, its square
    // filled with colour; any other button or an index outside 0-15 changes nothing.
    void chooseButtonColour(int button, int index, QRgb colour);
    // Both squares filled again in the palette's colours (colourOf gives index i's).
    void showButtonColours(const std::function<QRgb(int index)> &colourOf);
    // A button's palette index; -1 for a button that paints nothing.
    int buttonColour(int button) const;
    // Paints with the button's colour at a position on a picture drawn scale times (a cell
    // each pixel), a press starting the stroke.
    void paintWithButton(int button, QPointF position, int scale, bool press);
    // The whole picture given these indexes (row by row) as one stroke of its own (a paste, an
    // import); false when that changes no pixel (nothing to undo then).
    bool paintPicture(const std::vector<std::uint8_t> &indexes);
    // Save, as the window's button: asks the stale question when the record changed in the
    // file, writes the pixels that differ from it as one document step named "Save RECORD",
    // and reads the record again. False (the paint kept, the user told why) when nothing was
    // written.
    bool savePaint();
    // What an export of the picture to path did, in the status bar ("Sprite 18 exported to
    // PATH"), or why it could not, in a message titled action ("Export Sprite").
    void sayExported(const QString &path, const SpritePng::Outcome &outcome, const QString &action);
    // What an import from path painted, in the status bar: changed or not, with the pixels
    // given the nearest colour, and the button (saveCaption) that writes it.
    void sayImported(const QString &path, bool changed, int mapped, const QString &saveCaption);
    // Ctrl+S saves, wherever the focus is inside the window.
    void addSaveKey(const std::function<void()> &save);

    // True from Save's write until the record is read again after it: what changed in the file
    // is the window's own paint.
    bool savingPaint() const { return m_saving; }
    QWidget *paintWindow() const { return m_window; }
    const QString &paintTitle() const { return m_title; }

private:
    QPointer<ShapeSquare> m_leftSquare, m_rightSquare;
    int m_leftColour = 1; // until the user picks others: colour 1, and 0 (what shows through)
    int m_rightColour = 0;

    void push(std::vector<PaintStroke::PixelChange> changes);
    void followStrokes();

    QWidget *m_window;
    QPointer<RomDocument> m_document;
    QString m_title;
    QUndoStack m_strokes;
    int m_stroke = 0;                 // the stroke in progress; a press starts the next
    std::optional<QPoint> m_strokeAt; // the cell the stroke in progress reached last
    std::vector<ReadBytes> m_read;
    bool m_changedInFile = false;
    bool m_saving = false; // the document's change is this window's own Save
};
