#include "ui/RecordWindow.h"

#include "ui/UserMessages.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QSignalBlocker>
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

void RecordWindow::watchEdits(QWidget *frame, const QWidget *skip)
{
    EditorState::showModifiedMark(m_window);
    EditorState::watchControls(frame, skip, m_window, [this] { updateMarks(); });
}

bool RecordWindow::mayShow(QComboBox *selector, int index, int shown)
{
    if (index < 0)
        return false;
    if (m_document && requireOpenRom(m_window, m_document) &&
        (index == shown || EditorState::settle(m_window, *this)))
        return true;
    // The controls still show the earlier record; keep the list on it, so that an Apply
    // after the next Open ROM cannot write them into the record chosen here.
    const QSignalBlocker quiet(selector);
    selector->setCurrentIndex(shown);
    return false;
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
