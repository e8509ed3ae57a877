/*
 * Carries out, takes back and joins strokes of paint, and finds the cells a drag crossed.
 * QUndoStack::push() calls redo() first and may then offer the command to the one before it
 * through mergeWith(), so the pixels are already painted when changes are joined.
 */
#include "sprites/PaintStroke.h"

#include <cstdlib>
#include <utility>

PaintStroke::PaintStroke(IndexedPicture &picture, int stroke, std::vector<PixelChange> changes)
    : m_picture(picture), m_stroke(stroke), m_changes(std::move(changes))
{
}

bool PaintStroke::mergeWith(const QUndoCommand *other)
{
    // The stack offers only commands with an equal id(), which this cast relies on.
    const auto *next = static_cast<const PaintStroke *>(other);
    if (next->m_stroke != m_stroke || &next->m_picture != &m_picture)
        return false;
    // Appended to keep the order painted, since undo() walks it backwards.
    m_changes.insert(m_changes.end(), next->m_changes.begin(), next->m_changes.end());
    return true;
}

void PaintStroke::redo()
{
    std::vector<QPoint> set;
    set.reserve(m_changes.size());
    for (const PixelChange &change : m_changes) {
        m_picture.setPixel(change.at, change.after);
        set.push_back(change.at);
    }
    m_picture.pixelsSet(set);
}

void PaintStroke::undo()
{
    // Newest first, so a pixel painted twice in a stroke ends as it was before it.
    std::vector<QPoint> set;
    set.reserve(m_changes.size());
    for (auto it = m_changes.rbegin(); it != m_changes.rend(); ++it) {
        m_picture.setPixel(it->at, it->before);
        set.push_back(it->at);
    }
    m_picture.pixelsSet(set);
}

std::vector<QPoint> PaintStroke::line(QPoint from, QPoint to)
{
    std::vector<QPoint> cells;
    const int dx = std::abs(to.x() - from.x()), dy = -std::abs(to.y() - from.y());
    const int stepX = from.x() < to.x() ? 1 : -1, stepY = from.y() < to.y() ? 1 : -1;
    int error = dx + dy;
    QPoint at = from;
    for (;;) {
        cells.push_back(at);
        if (at == to)
            return cells;
        // Both tests use the error from before either step, so a move can be diagonal: (0,0) to
        // (3,1) gives (0,0), (1,0), (2,1), (3,1).
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            at.rx() += stepX;
        }
        if (twice <= dx) {
            error += dx;
            at.ry() += stepY;
        }
    }
}
