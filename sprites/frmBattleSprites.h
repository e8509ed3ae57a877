#pragma once

#include "document/RomDocument.h"
#include "records/battle/BattleSpriteTable.h"
#include "sprites/UnsavedPaint.h"

#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class PictureBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;
class ShapeSquare;

// The battle sprites window: the enemies' battle pictures, the game's compressed streams, by
// number (1-110). Each row of the list names the enemies that use the picture, numbered as
// the enemy window numbers them. The chosen picture is shown enlarged in a battle palette of
// the user's choice (the first enemy's by default) and painted with a left-button and a
// right-button colour, as in the sprite editor: strokes drawn as lines, Undo Changes, Copy and
// Paste of the picture, Ctrl+S, the title's modified mark, the question of its own
// (UnsavedPaint). Save compresses the picture and writes it over its old stream as one step
// of the document; a stream that would not fit writes nothing and says by how many bytes it
// is too long, the paint staying. The pointer and the size code are never written.
//
// Below, the 32 battle palettes; a click on a colour edits it (a colour dialog, rounded to
// the nearest colour the console shows) as one step of the document.
class frmBattleSprites : public QWidget, public UnsavedPaint
{
    Q_OBJECT

public:
    static constexpr int kPictureRoom = 256; // screen pixels of the picture's longer side

    explicit frmBattleSprites(RomDocument *document, QWidget *parent = nullptr);

    // Reads battle sprite number (1-110) and shows it; false (nothing changed) without an
    // image or for another number.
    bool showSprite(int number);
    int shown() const { return m_shown; }
    // The table's entry of the shown sprite: where its stream lies and how long it is.
    const BattleSprite &shownSprite() const { return m_table.sprite(m_shown); }
    // The palette the picture is drawn in.
    int shownPalette() const { return m_palette; }
    void setShownPalette(int palette);
    // The picture's colour indexes as the window holds them (paint included), row by row.
    const std::vector<std::uint8_t> &pixels() const { return m_pixels; }
    // Screen pixels per picture pixel.
    int scale() const { return m_scale; }

    // Save; false (the paint kept, the user told why) when nothing was written.
    bool saveSprite();
    bool applyChanges() override { return saveSprite(); }
    // An image opened while the window showed none: its first sprite is shown.
    void imageReopened() override;

    QSize pictureSize() const override;
    std::uint8_t pixel(QPoint at) const override;
    void setPixel(QPoint at, std::uint8_t index) override;
    void pixelsSet(const std::vector<QPoint> &at) override;

    // Sets colour index of battle palette p to the nearest colour the console shows, through
    // the document; false (told) when refused.
    bool editColour(int p, int index, const QColor &chosen);
    // Asks for a colour; replaced by tests. Nothing when the user cancels.
    std::function<std::optional<QColor>(const QColor &initial, const QString &title)> chooseColour;
    // Asks for a PNG file to write (save) or read; replaced by tests. Empty when cancelled;
    // nearest is set to the import's option of the nearest colours.
    std::function<QString(bool save, bool *nearest)> choosePicture;

    void copySprite();
    void pasteSprite();
    void exportPicture();
    void importPicture();

protected:
    QString paintedRecord() const override;
    void readAgain() override;
    std::optional<Patch> savedPatch() override;
    void paintStateChanged() override;
    void imageKept() override;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void readTable();
    void fillRows();
    void draw();
    void drawPalettes();
    void drawSwatches();
    void updateTexts();
    void layOutLines();
    void paintAt(int button, QPointF position, bool press);
    void chooseSwatch(int index, int button);
    void paletteClicked(QPointF position);
    void documentChanged(quint32 offset, quint32 length);
    bool stepKey(int key);
    bool swatchKey(const QKeyEvent &key);
    bool imageOpen();
    int columnWidth() const; // of a column of the palettes
    QString defaultPictureFile(bool save, bool *nearest);
    BattleSpriteTable::Palette storedPalette(int p) const;
    std::array<std::uint32_t, BattleSpriteTable::kPaletteColours> colours() const;

    QPointer<RomDocument> m_document;
    BattleSpriteTable m_table; // the entries and the streams' lengths, with the palettes
    bool m_tableRead = false;
    int m_shown = -1;
    int m_palette = 0;
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint8_t> m_pixels;
    std::string m_error;      // why the shown sprite has no picture
    std::vector<int> m_users; // the enemies that use the shown sprite
    // For each sprite number, the enemies that use it and their names ("012 Name"), found
    // when the table is read and again when the enemies change.
    std::array<std::vector<int>, BattleSpriteTable::kCount + 1> m_usersOf;
    std::array<QStringList, BattleSpriteTable::kCount + 1> m_userNames;
    int m_scale = 2;
    int m_keySwatch = 1;         // the swatch the arrow keys stand on
    int m_palettesDrawnFor = -1; // the palette marked on the palettes as drawn
    int m_cell = 13;             // side of a colour on the palettes
    int m_label = 24;            // room left of a palette's colours for its number
    std::optional<Copied> m_copied;

    QComboBox *cbBattleSprite = nullptr;
    QWidget *fraLines = nullptr;
    QLabel *lblBattleInfo = nullptr;
    QSpinBox *udBattlePalette = nullptr;
    QLabel *lblBattleUsers = nullptr;
    QScrollArea *pctBattleBorder = nullptr;
    PictureBox *pctBattle = nullptr;
    QPushButton *cmdBattleSave = nullptr;
    QPushButton *cmdBattleUndo = nullptr;
    QPushButton *cmdBattleCopy = nullptr;
    QPushButton *cmdBattlePaste = nullptr;
    QPushButton *cmdBattleExport = nullptr;
    QPushButton *cmdBattleImport = nullptr;
    PictureBox *pctBattleColors = nullptr;
    ShapeSquare *shpBattleLClick = nullptr;
    ShapeSquare *shpBattleRClick = nullptr;
    PictureBox *pctBattlePalettes = nullptr;
};
