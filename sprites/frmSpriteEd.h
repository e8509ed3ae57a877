#pragma once

#include "document/RomDocument.h"
#include "records/sprites/clsSprite.h"
#include "sprites/SpriteDrawing.h"
#include "sprites/UnsavedPaint.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class PictureBox;
class QCheckBox;
class QFileDialog;
class QCloseEvent;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QResizeEvent;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class ShapeSquare;

// The sprite editor: steps through the 1144 overworld sprites by number, shows each four
// times enlarged in its palette, paints with a left-button and a right-button colour chosen
// from the sixteen swatches, and saves the sprite's tiles back into the image as one step of
// the document's history.
//
// Paint stays in the window until it is saved, as UnsavedPaint keeps it: each stroke (press
// to release) can be taken back with Undo Changes. Only stepping to another sprite (the arrow
// keys, the number box) reads a sprite again, and with paint unsaved it asks first: save,
// discard or stay; other keys never touch the paint. A change of the shown sprite's bytes in
// the document (an undone save) shows the new bytes, or, under unsaved paint, keeps the paint
// and says so. Copy Sprite keeps the shown sprite's colour indexes for
// Paste Sprite, which pastes them onto a sprite of the same size as one more stroke. Export
// Sprite writes the shown sprite (its unsaved paint too) as a PNG picture; Import Sprite
// reads one in as one more stroke.
//
// It stays open when the image is closed; it then keeps what it shows but refuses to load
// or save until an image is open again. Opened again, the image keeps the paint only if
// the sprite's bytes in it are still those the paint was laid on.
class frmSpriteEd : public QWidget, public UnsavedPaint
{
    Q_OBJECT

public:
    static constexpr int kMaxSprite = 1143;
    static constexpr int kBigStep = 25; // sprites per Up/Down arrow press

    explicit frmSpriteEd(RomDocument *document, QWidget *parent = nullptr);

    // Colours the sixteen swatches with palette Pal (0..5); other values change nothing.
    void ChangePalette(std::int16_t Pal);

    // The sprite being edited, as the window holds it (for tests and the benchmark).
    const clsSprite &sprite() const { return m_sprite; }

    // Save Sprite; false (the paint kept, the user told why) when nothing could be written.
    bool saveSprite();
    bool applyChanges() override { return saveSprite(); }

    // The sprite as a picture of colour indexes, which paint changes.
    QSize pictureSize() const override;
    std::uint8_t pixel(QPoint at) const override;
    void setPixel(QPoint at, std::uint8_t index) override;
    void pixelsSet(const std::vector<QPoint> &at) override;

protected:
    QString paintedRecord() const override;
    void readAgain() override;
    std::optional<Patch> savedPatch() override;
    void paintStateChanged() override;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Form_Load();
    // Takes the controls' places as made for the window's least size, where a larger window
    // starts from.
    void anchorControls();
    // Steps the sprite number for the arrow keys (which shows the sprite it reaches); every
    // other key is left to the control that has the focus. True for an arrow, which then
    // belongs to the window, not the control.
    bool Form_KeyDown(int KeyCode, Qt::KeyboardModifiers Shift);
    // The keys of a focused swatch: the arrows move to its neighbours, Space or Enter
    // chooses it for the left button, with Shift for the right. True when the key was one.
    bool swatchKey(int Index, const QKeyEvent &key);
    // The number box shows the sprite shown again (a step that did not happen).
    void putNumberBack();
    void cmdPen_Click();
    void cmdSave_Click();
    void cmdUndo_Click();
    void cmdCopy_Click();
    void cmdPaste_Click();
    void cmdExport_Click();
    void cmdImport_Click();
    // Asks for a PNG file in the folder last used (remembered for next time); empty when
    // the user cancels.
    QString choosePicture(bool save);
    void pctColors_MouseDown(int Index, int Button);
    void pctMain_MouseDown(int Button, Qt::KeyboardModifiers Shift, QPointF position);
    void pctMain_MouseMove(int Button, Qt::KeyboardModifiers Shift, QPointF position);
    void paintAt(int Button, QPointF position);
    void udPicker_Change(int value);
    // Reads sprite n from the image and shows it; false (and the number put back to the
    // sprite shown) when no image is open.
    bool showSprite(int n);
    // True when the document has an image open; otherwise tells the user so.
    bool imageOpen();
    void documentChanged(quint32 offset, quint32 length);
    void updateCaption();
    void updateButtons();

    QPointer<RomDocument> m_document;
    clsSprite m_sprite;
    SpriteDrawing m_drawing;
    int m_shown = -1; // the sprite number last read, -1 before the first
    // What Copy Sprite took: the colour indexes row by row, and the size in pixels.
    std::optional<Copied> m_copied;

    // A control's place at the window's least size, and which way a larger window takes it.
    struct Anchored {
        QWidget *control;
        QRect at;
        bool right; // moves with the picture's right edge
        bool down;  // moves with its bottom edge
        bool wide;  // grows as wide as the picture
        bool tall;  // grows as tall
    };
    std::vector<Anchored> m_anchored;
    QSize m_leastSize;

    QTabWidget *strpMain = nullptr;
    QGroupBox *frameMain = nullptr;
    QScrollArea *pctBorder = nullptr;
    PictureBox *pctMain = nullptr;
    QSpinBox *udPicker = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdUndo = nullptr;
    QPushButton *cmdCopy = nullptr;
    QPushButton *cmdPaste = nullptr;
    QPushButton *cmdExport = nullptr;
    QPushButton *cmdImport = nullptr;
    QFileDialog *cdMain = nullptr;
    QCheckBox *chkNearest = nullptr; // in cdMain: import with the nearest colours
    QGroupBox *frameTools = nullptr;
    QPushButton *cmdPen = nullptr;
    PictureBox *pctSaturn = nullptr;
    std::array<PictureBox *, 16> pctColors{};
    ShapeSquare *shpLClick = nullptr;
    ShapeSquare *shpRClick = nullptr;
    QLabel *pctCurrent = nullptr;
};
