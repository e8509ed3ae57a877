#pragma once

#include "sprites/clsSprite.h"

#include <QWidget>
#include <array>

class PictureBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class ShapeSquare;

// The sprite editor: steps through the 1144 overworld sprites by number, shows each four
// times enlarged in its palette, paints with a left-button and a right-button colour chosen
// from the sixteen swatches, and saves the sprite's tiles back into the image.
//
// It stays open when the image is closed; it then keeps what it shows but refuses to load
// or save until an image is open again.
class frmSpriteEd : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxSprite = 1143;
    static constexpr int kBigStep = 25; // sprites per Up/Down arrow press

    explicit frmSpriteEd(QWidget *parent = nullptr);

    // Colours the sixteen swatches with palette Pal (0..5); other values change nothing.
    void ChangePalette(std::int16_t Pal);

    // The sprite being edited, as the window holds it (for tests and the benchmark).
    const clsSprite &sprite() const { return m_sprite; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    // Steps the sprite number for the arrow keys, then reloads the sprite for every key.
    // True when the key was an arrow (which then belongs to the window, not the control).
    bool Form_KeyDown(int KeyCode, Qt::KeyboardModifiers Shift);
    void cmdPen_Click();
    void cmdSave_Click();
    void pctColors_MouseDown(int Index, int Button);
    void pctMain_MouseDown(int Button, Qt::KeyboardModifiers Shift, QPointF position);
    void pctMain_MouseMove(int Button, Qt::KeyboardModifiers Shift, QPointF position);
    void paintAt(int Button, QPointF position);
    void udPicker_Change(int value);
    // Reads sprite n from the image and shows it; false (and the number put back to the
    // sprite shown) when no image is open.
    bool showSprite(int n);

    clsSprite m_sprite;
    int m_shown = -1; // the sprite number last read, -1 before the first

    QTabWidget *strpMain = nullptr;
    QGroupBox *frameMain = nullptr;
    QScrollArea *pctBorder = nullptr;
    PictureBox *pctMain = nullptr;
    QSpinBox *udPicker = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdUndo = nullptr;
    QPushButton *cmdCopy = nullptr;
    QPushButton *cmdPaste = nullptr;
    QGroupBox *frameTools = nullptr;
    QPushButton *cmdPen = nullptr;
    PictureBox *pctSaturn = nullptr;
    std::array<PictureBox *, 16> pctColors{};
    ShapeSquare *shpLClick = nullptr;
    ShapeSquare *shpRClick = nullptr;
    QLabel *pctCurrent = nullptr;

    bool m_forwardingKey = false;
};
