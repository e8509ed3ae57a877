/*
 * Keeps the edits of an editor window whose pages each show one record, and settles them when the
 * user applies, discards, picks another record, closes the window or opens an image again. Each
 * page has its own RecordEdits, and the window's modified mark is set while at least one of them
 * is marked. Writing goes from applyShown, the derived window's hook, through applyRecord to
 * EditorState, then back through reloadShown so the controls match the file. While that runs,
 * m_applying holds the page number, which describeWrite and followsFile read.
 */
#include "ui/RecordWindow.h"

#include "ui/ButtonHeight.h"
#include "ui/RecordForm.h"
#include "ui/Twips.h"
#include "ui/UserMessages.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QWidget>
#include <algorithm>

namespace
{

// Asks about the window's unapplied edits as it closes, and keeps it open when the user
// says Cancel.
class CloseGuard : public QObject
{
public:
    CloseGuard(QWidget *window, UnappliedEdits *editor, const QPointer<RomDocument> &document)
        : QObject(window), m_window(window), m_editor(editor), m_document(document)
    {
    }

protected:
    // Returning true stops the close event before the window sees it, so the user's answer has to
    // be settled before the accepted flag is read.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window || event->type() != QEvent::Close)
            return false;
        auto *close = static_cast<QCloseEvent *>(event);
        RecordWindow::settleClose(m_window, *m_editor, m_document, close);
        // Taken, the window's own handling closes it; refused, it stays.
        return !close->isAccepted();
    }

private:
    QWidget *m_window;
    UnappliedEdits *m_editor;
    QPointer<RomDocument> m_document;
};

} // namespace

// At least one page is made even for a count of 0 or less, so page 0, the default of edits(),
// exists. The guard is a child of window and goes with it, but it holds this object by plain
// pointer: this must still exist whenever window gets a close event.
RecordWindow::RecordWindow(QWidget *window, RomDocument *document, const QString &windowName, int pages)
    : m_document(document), m_window(window), m_windowName(windowName),
      m_pages(static_cast<std::size_t>(std::max(pages, 1)))
{
    window->installEventFilter(new CloseGuard(window, this, m_document));
}

RecordWindow::Frame RecordWindow::frameWindow(QWidget *window, const QString &name, const QString &title,
                                              const QSize &size, const QString &tab, const QString &frameName,
                                              const QString &frameTitle, const QRect &frame)
{
    window->setObjectName(name);
    window->setWindowTitle(title);
    window->setFixedSize(Twips::pixelSize(window, size.width(), size.height()));
    // The tab strip only frames the contents; it has the one tab.
    Frame made{new QTabWidget(window), new QWidget, nullptr};
    made.tabs->setObjectName(QStringLiteral("strpMain"));
    placePixels(made.tabs, 0, 0, size.width(), size.height());
    // The page was made without a parent; addTab gives it to the tab widget, which then owns it
    // and the frame inside it.
    made.tabs->addTab(made.page, tab);
    made.frame = new QGroupBox(frameTitle, made.page);
    made.frame->setObjectName(frameName);
    placePixels(made.frame, frame.x(), frame.y(), frame.width(), frame.height());
    return made;
}

QPushButton *RecordWindow::applyButton(QWidget *parent, int left, int top)
{
    auto *button = new QPushButton(QStringLiteral("Apply Changes"), parent);
    button->setObjectName(QStringLiteral("cmdApply"));
    placePixels(button, left, top, 120, 28);
    fitCaptionHeight(button);
    return button;
}

QStringList RecordWindow::unappliedRecords() const
{
    QStringList records;
    for (int page = 0; page < pageCount(); ++page) {
        if (hasEdits(page))
            records << recordName(page);
    }
    return records;
}

// Stops at the first page that is not written. Pages before it stay written, and those after it
// keep their edits untried.
bool RecordWindow::applyChanges()
{
    for (int page = 0; page < pageCount(); ++page) {
        if (hasEdits(page) && !applyShown(page))
            return false;
    }
    return true;
}

void RecordWindow::discardEdits()
{
    if (!m_document || !m_document->isOpen())
        return;
    for (int page = 0; page < pageCount(); ++page) {
        // A window of one page reads its record again even when it has no edits; with several
        // pages, only the edited ones are read, so the others are left alone.
        if (recordShown(page) && (pageCount() == 1 || hasEdits(page)))
            reloadShown(page);
    }
}

void RecordWindow::imageReopened()
{
    if (!m_document || !m_document->isOpen())
        return;
    listsReopened();
    if (!recordShown(0)) {
        showFirst(); // made while no image was open
        return;
    }
    QStringList dropped;
    for (int page = 0; page < pageCount(); ++page) {
        const RecordEdits &shown = edits(page);
        // A page whose bytes are the same in the new image keeps its controls, and with them its
        // unapplied edits.
        if (!recordShown(page) || EditorState::stillAsRead(m_document, shown.offset(), shown.read()))
            continue;
        // Both are taken before the reload, which replaces the edits and may change the name the
        // record goes by.
        const bool edited = hasEdits(page);
        const QString name = recordName(page);
        reloadShown(page);
        if (edited)
            dropped << name;
    }
    if (!dropped.isEmpty())
        UserMessages::information(m_window, QStringLiteral("Open ROM"),
                                  droppedMessage(dropped.join(QStringLiteral(", "))));
}

QString RecordWindow::droppedMessage(const QString &records) const
{
    return QStringLiteral("%1 in the ROM just opened is not what %2 read: it was read again, and the "
                          "changes made to it there were dropped.")
        .arg(records, m_windowName);
}

// Changes the text only during an applyRecord; at other times it comes back as given.
QString RecordWindow::describeWrite(const QString &said) const
{
    if (m_applying < 0)
        return said;
    QString text = said;
    text.replace(m_writingName, m_writtenName);
    QStringList others;
    for (int page = 0; page < pageCount(); ++page) {
        if (page != m_applying && hasEdits(page))
            others << pageName(page);
    }
    if (others.isEmpty())
        return text;
    if (others.size() == 1)
        return QStringLiteral("%1; the %2 tab still has changes not applied").arg(text, others.first());
    // With Stats, Items and Drops left, this gives "the Stats, Items and Drops tabs". The three
    // texts go in with one arg call, so a percent sign and digit inside one of them is not taken
    // for a place marker.
    const QString last = others.takeLast();
    return QStringLiteral("%1; the %2 and %3 tabs still have changes not applied")
        .arg(text, others.join(QStringLiteral(", ")), last);
}

void RecordWindow::watchEdits(int page, QWidget *frame, const QWidget *skip)
{
    EditorState::showModifiedMark(m_window);
    EditorState::watchControls(frame, skip, m_window, [this, page] { updateMarks(page); });
}

// The page's edits keep a reference to form for building the record, so form must outlive them.
// They are set before the controls are watched, because a change signal goes straight to
// updateMarks, which uses them.
void RecordWindow::trackEdits(int page, QGroupBox *frame, const RecordForm &form, const QWidget *skip)
{
    edits(page) = RecordEdits(frame, form.bindings(),
                              [&form](const std::vector<std::uint8_t> &base,
                                      std::optional<Refusal> &refusal) { return form.build(base, refusal); });
    watchEdits(page, frame, skip);
}

void RecordWindow::updateMarks(int page)
{
    RecordEdits &shown = edits(page);
    // Changes made while a record is being filled into the controls are not the user's, so they
    // leave the marks alone.
    if (shown.filling())
        return;
    shown.updateMark();
    m_window->setWindowModified(
        std::any_of(m_pages.begin(), m_pages.end(), [](const RecordEdits &each) { return each.marked(); }));
}

void RecordWindow::takeAsShown(int page, long offset, std::vector<std::uint8_t> read)
{
    edits(page).shown(offset, std::move(read));
    m_window->setWindowModified(
        std::any_of(m_pages.begin(), m_pages.end(), [](const RecordEdits &each) { return each.marked(); }));
}

// True only permits the change: the caller still has to load the record at index, since after
// Discard the controls hold the old edits. A negative index is refused without moving the
// selector.
bool RecordWindow::mayShow(int page, QComboBox *selector, int index, int shown)
{
    if (index < 0)
        return false;
    if (m_document && requireOpenRom(m_window, m_document)) {
        if (index == shown || !hasEdits(page))
            return true;
        // Only this page's edits are asked about: the others keep theirs.
        switch (EditorState::ask(m_window, {recordName(page)})) {
        case EditorState::Leave::Apply:
            if (applyShown(page))
                return true;
            // The write did not go through, so the selector goes back just as after Cancel.
            break;
        case EditorState::Leave::Discard:
            return true;
        case EditorState::Leave::Cancel:
            break;
        }
    }
    // The controls still show the earlier record; keep the list on it, so that an Apply
    // after the next Open ROM cannot write them into the record chosen here.
    const QSignalBlocker quiet(selector);
    // Signals are blocked because moving the selector back would otherwise announce a new choice
    // and could start this check again.
    selector->setCurrentIndex(shown);
    return false;
}

bool RecordWindow::applyRecord(int page, const QString &writing, const QString &written,
                               const QString &staleRecord)
{
    // Set before the write, since describeWrite and followsFile may be asked during it, and
    // cleared on success and failure alike before the result is looked at. A reload that
    // applyEdits asks for therefore still runs with the page marked as being written.
    m_applying = page;
    m_writingName = writing;
    m_writtenName = written.isEmpty() ? writing : written;
    const bool applied = EditorState::applyEdits(
        m_window, m_document, edits(page), writing, [this, page] { reloadShown(page); }, staleRecord);
    m_applying = -1;
    if (!applied)
        return false; // the edits stay in the controls, or the record was read again
    // This takes what the file now holds as the record read.
    reloadShown(page);
    return true;
}

// Static, so that a window which is no RecordWindow can use it with its own UnappliedEdits. A null
// document counts as no open image.
void RecordWindow::settleClose(QWidget *window, UnappliedEdits &editor, const RomDocument *document,
                               QCloseEvent *event)
{
    if (EditorState::settle(window, editor, document && document->isOpen()))
        event->accept();
    else
        event->ignore();
}
