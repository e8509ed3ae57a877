#pragma once

#include "sprites/IndexedPicture.h"

#include <QPoint>
#include <QUndoCommand>
#include <cstdint>
#include <vector>

// One stroke of unsaved paint on an indexed picture: the pixels a press and the drag after it
// changed (or a paste, an import), each with its index before and after. The changes of a drag
// arrive move by move and are merged into the stroke its press began, so that one undo takes
// back the whole stroke.
class PaintStroke : public QUndoCommand
{
public:
    struct PixelChange {
        QPoint at;
        std::uint8_t before;
        std::uint8_t after;
    };

    PaintStroke(IndexedPicture &picture, int stroke, std::vector<PixelChange> changes);

    int id() const override { return 1; }
    bool mergeWith(const QUndoCommand *other) override;
    void redo() override;
    void undo() override;

    // The cells of the line between two cells, both ends included, in order, each touching
    // the one before (Bresenham's line): the mouse reports where it is now and then, not
    // every cell it crosses.
    static std::vector<QPoint> line(QPoint from, QPoint to);

private:
    IndexedPicture &m_picture;
    int m_stroke;
    std::vector<PixelChange> m_changes; // in the order painted
};
