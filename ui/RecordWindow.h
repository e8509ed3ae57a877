#pragma once

#include "document/RomDocument.h"
#include "ui/EditorState.h"

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

class QCloseEvent;
class QComboBox;
class QGroupBox;
class QPushButton;
class RecordForm;
class QTabWidget;
class QWidget;

// What an editor window that shows records shares in keeping its edits: the marks, the
// records it names as unapplied, Apply, Discard, and what an image opened again does to the
// records shown. A window shows one record on each of its pages: most have one page, the
// enemy window one for each tab, each tab with its own record chooser. The window says what
// is its own through the hooks: how a page's record is named and read again, and how its
// lists follow the image.
class RecordWindow : public UnappliedEdits
{
public:
    // window is the editor window itself; it shows the marks and the messages.
    RecordWindow(QWidget *window, RomDocument *document, const QString &windowName, int pages = 1);

    QStringList unappliedRecords() const override;
    bool applyChanges() override;
    void discardEdits() override;
    void imageReopened() override;
    // The record by the name it is given once written, and after an Apply on one page while
    // others hold edits, which pages still hold changes.
    QString describeWrite(const QString &said) const override;

    // Asks about unapplied edits as a window closes: the event is taken or ignored as the
    // user says. A record window asks so of itself.
    static void settleClose(QWidget *window, UnappliedEdits &editor, const RomDocument *document,
                            QCloseEvent *event);

    // What a window of one record stands in: its tab strip strpMain with the one tab,
    // filling the window, and on it the frame that holds the record's controls. Sizes in
    // design pixels, the frame's place on the tab's page.
    struct Frame {
        QTabWidget *tabs;
        QWidget *page;
        QGroupBox *frame;
    };
    static Frame frameWindow(QWidget *window, const QString &name, const QString &title, const QSize &size,
                             const QString &tab, const QString &frameName, const QString &frameTitle,
                             const QRect &frame);
    // The window's "Apply Changes" button, cmdApply, in design pixels; it grows as tall as
    // its caption needs.
    static QPushButton *applyButton(QWidget *parent, int left, int top);

protected:
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    RecordEdits &edits(int page = 0) { return m_pages[static_cast<std::size_t>(page)]; }
    const RecordEdits &edits(int page = 0) const { return m_pages[static_cast<std::size_t>(page)]; }

    // Whether the page's controls show a record read from the image.
    virtual bool recordShown(int page) const { return edits(page).isShown(); }
    // The record a page shows, as messages name it.
    virtual QString recordName(int page) const = 0;
    // A page's name where the window has several ("Stats"): the status bar names the pages
    // that still hold changes after another page's Apply.
    virtual QString pageName(int) const { return QString(); }
    // Reads the record a page shows again into its controls.
    virtual void reloadShown(int page) = 0;
    // Shows the first records of an image opened after the window was made without one.
    virtual void showFirst()
    {
        for (int page = 0; page < pageCount(); ++page)
            reloadShown(page);
    }
    // The lists that name records from the image, as the image opened again holds them.
    virtual void listsReopened() {}
    // What the user is told when an image opened again dropped the edits of records.
    virtual QString droppedMessage(const QString &records) const;
    // Writes a page's controls into the record they show: false when refused, failed or
    // called off.
    virtual bool applyShown(int page) = 0;

    // Whether the selector's choice of index may be shown on the page in place of the
    // record shown: not without an image, nor when the user keeps edits of the record
    // shown (asked about here). When not, the selector goes back to shown.
    bool mayShow(int page, QComboBox *selector, int index, int shown);
    // The Apply of the record a page shows, named writing by the undo step and a failure and
    // written by the status bar (the name the record has once written; writing when empty),
    // staleRecord by the stale question (writing when empty): on success the controls show
    // what the file now holds.
    bool applyRecord(int page, const QString &writing, const QString &written = QString(),
                     const QString &staleRecord = QString());
    bool hasEdits(int page = 0) const { return edits(page).edited(); }
    // The marks follow the page's controls inside frame but skip (the record selector).
    void watchEdits(int page, QWidget *frame, const QWidget *skip = nullptr);
    // The page keeps the edits of the fields form made inside frame, built into a record by
    // the form; the marks follow them (but not skip, the record selector).
    void trackEdits(int page, QGroupBox *frame, const RecordForm &form, const QWidget *skip = nullptr);
    // The page's controls now show a record read at offset.
    void takeAsShown(int page, long offset, std::vector<std::uint8_t> read);
    // Whether a change of a page's record in the file is shown at once: not while the page
    // writes it, nor over edits not yet applied (the next Apply asks about those).
    bool followsFile(int page = 0) const { return m_applying != page && !hasEdits(page); }
    // The page being written, -1 while none is.
    int applyingPage() const { return m_applying; }

    QPointer<RomDocument> m_document;

private:
    void updateMarks(int page);

    QWidget *m_window;
    QString m_windowName; // "the item window"
    std::vector<RecordEdits> m_pages;
    int m_applying = -1; // the document's signal is this page's own Apply
    // While a page writes: the record as the write's step names it, and as it will be called.
    QString m_writingName;
    QString m_writtenName;
};
