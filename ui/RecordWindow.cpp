#include "ui/RecordWindow.h"

#include "ui/UserMessages.h"

#include <QCloseEvent>
#include <QWidget>

RecordWindow::RecordWindow(QWidget *window, RomDocument *document, const QString &windowName)
    : m_document(document), m_window(window), m_windowName(windowName)
{
}

QStringList RecordWindow::unappliedRecords() const
{
    return hasEdits() ? QStringList{recordName()} : QStringList{};
}

void RecordWindow::discardEdits()
{
    if (recordShown() && m_document && m_document->isOpen())
        reloadShown();
}

void RecordWindow::imageReopened()
{
    if (!m_document || !m_document->isOpen())
        return;
    listsReopened();
    if (!recordShown()) {
        showFirst(); // made while no image was open
        return;
    }
    if (EditorState::stillAsRead(m_document, m_edits.offset(), m_edits.read()))
        return;
    const bool edited = hasEdits();
    const QString name = recordName();
    reloadShown();
    if (edited)
        UserMessages::information(m_window, QStringLiteral("Open ROM"), droppedMessage(name));
}

QString RecordWindow::droppedMessage(const QString &record) const
{
    return QStringLiteral("%1 in the ROM just opened is not what %2 read: it was read again, and the "
                          "changes made to it there were dropped.")
        .arg(record, m_windowName);
}

bool RecordWindow::applyRecord(const QString &record)
{
    m_applying = true;
    const bool applied =
        EditorState::applyEdits(m_window, m_document, m_edits, record, [this] { reloadShown(); });
    m_applying = false;
    if (!applied)
        return false; // the edits stay in the controls, or the record was read again
    // This takes what the file now holds as the record read.
    reloadShown();
    return true;
}

void RecordWindow::settleClose(QWidget *window, UnappliedEdits &editor, const RomDocument *document,
                               QCloseEvent *event)
{
    if (EditorState::settle(window, editor, document && document->isOpen()))
        event->accept();
    else
        event->ignore();
}
