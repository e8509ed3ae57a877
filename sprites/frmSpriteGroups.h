#pragma once

#include "document/RomDocument.h"
#include "records/sprites/SpriteGroupTable.h"
#include "records/sprites/clsSprite.h"
#include "sprites/UnsavedPaint.h"

#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class PictureBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;
class ShapeSquare;

// The sprite groups window, beside the sprite editor's numbered sprites: the frames by
// grouping, as the game draws its pictures. Choose a grouping by
// number and see every frame its pointers name, side by side in pointer order, in the
// grouping's palette from the image, the mirrored ones drawn mirrored and marked; paint them
// with a left-button and a right-button colour; save them as one step of the document.
//
// The distinct frames are what is painted and saved: a mirrored slot paints its frame's
// bytes at the mirrored place, and every slot that shows a frame shows the paint at once. A
// frame may belong to several groupings; the window names them, and saving changes it for
// all of them. The grouping table itself is never written. Paint is kept, asked about and
// saved as in the sprite editor (UnsavedPaint): strokes drawn as lines, Undo Changes, Ctrl+S,
// the title's modified mark, the question of its own. The picture that paint changes is the
// grouping's sheet: its distinct frames side by side, as Export Sheet writes them.
//
// Below, the image's eight palettes; a click on a colour edits it (a colour dialog, rounded
// to the nearest colour the console shows) as one step of the document, and every picture
// drawn in the image's palettes follows.
class frmSpriteGroups : public QWidget, public UnsavedPaint
{
    Q_OBJECT

public:
    static constexpr int kGap = 6; // pixels between two frames on the picture

    explicit frmSpriteGroups(RomDocument *document, QWidget *parent = nullptr);

    // Reads grouping g and shows it; false (nothing changed) without an image.
    bool showGroup(int g);
    int shown() const { return m_shown; }
    const SpriteGrouping &grouping() const { return m_group; }
    // The distinct frames as the window holds them (paint included), in sheet order.
    const std::vector<clsSprite> &frames() const { return m_frames; }
    // The picture's scale: screen pixels per frame pixel.
    int scale() const { return m_scale; }
    // Where slot k (a pointer of the grouping) lies on the picture.
    QRect slotRect(int k) const;

    // Save Group; false (the paint kept, the user told why) when nothing was written.
    bool saveGroup();
    bool applyChanges() override { return saveGroup(); }

    // The sheet as a picture of colour indexes, which paint changes.
    QSize pictureSize() const override;
    std::uint8_t pixel(QPoint at) const override;
    void setPixel(QPoint at, std::uint8_t index) override;
    void pixelsSet(const std::vector<QPoint> &at) override;

    // Sets colour index of palette p to the nearest colour the console shows, through the
    // document; false (told) when refused.
    bool editColour(int p, int index, const QColor &chosen);
    // Asks for a colour; replaced by tests. Nothing when the user cancels.
    std::function<std::optional<QColor>(const QColor &initial, const QString &title)> chooseColour;

protected:
    QString paintedRecord() const override;
    void readAgain() override;
    std::optional<Patch> savedPatch() override;
    void paintStateChanged() override;
    void imageKept() override;
    // A cell is a frame pixel's place on the picture: the slot it lies in, mirrored or not,
    // names the sheet's pixel.
    std::optional<QPoint> pixelOfCell(QPoint cell) const override;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void arrange();
    void draw();
    void drawPalettes();
    void updateTexts();
    void paintAt(int button, QPointF position, bool press);
    // Draws one frame pixel anew in every slot that shows its frame.
    void drawPixel(int frame, int x, int y);
    void chooseSwatch(int index, int button);
    void paletteClicked(QPointF position);
    void documentChanged(quint32 offset, quint32 length);
    void exportSheet();
    void importSheet();
    // A PNG file in the folder last used; with nearest, the import's option of the nearest
    // colours is offered and its answer given there. Empty when the user cancels.
    QString choosePicture(bool save, bool *nearest = nullptr);
    bool imageOpen();
    std::array<std::uint32_t, SpriteGroupTable::kPaletteColours> colours() const;

    QPointer<RomDocument> m_document;
    SpriteGroupTable m_table;
    bool m_tableRead = false; // m_table is the file's as it is now
    SpriteGrouping m_group;
    int m_shown = -1;
    std::vector<clsSprite> m_frames; // distinct frames, in sheet order
    std::vector<int> m_slotFrame;    // for each pointer: its frame in m_frames
    int m_scale = 3;
    int m_perRow = 8; // frames in a row of the picture

    QSpinBox *udGroup = nullptr;
    QLabel *lblGroupInfo = nullptr;
    QLabel *lblGroupUsers = nullptr;
    QScrollArea *pctGroupBorder = nullptr;
    PictureBox *pctGroup = nullptr;
    QLabel *lblGroupShared = nullptr;
    QPushButton *cmdGroupSave = nullptr;
    QPushButton *cmdGroupUndo = nullptr;
    QPushButton *cmdGroupExport = nullptr;
    QPushButton *cmdGroupImport = nullptr;
    PictureBox *pctGroupColors = nullptr;
    ShapeSquare *shpGroupLClick = nullptr;
    ShapeSquare *shpGroupRClick = nullptr;
    PictureBox *pctPalettes = nullptr;
};
