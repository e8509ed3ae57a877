#pragma once

#include "document/RomDocument.h"
#include "ui/EditorState.h"

#include <QPointer>
#include <QString>
#include <QStringList>

class QCloseEvent;
class QComboBox;
class QWidget;

// What an editor window that shows one record at a time shares in keeping its edits: the
// marks, the records it names as unapplied, Apply, Discard, and what an image opened again
// does to the record shown. The window says what is its own through the hooks: how the
// record is named and read again, and how its lists follow the image.
class RecordWindow : public UnappliedEdits
{
public:
    // window is the editor window itself; it shows the marks and the messages.
    RecordWindow(QWidget *window, RomDocument *document, const QString &windowName);

    QStringList unappliedRecords() const override;
    bool applyChanges() override { return applyShown(); }
    void discardEdits() override;
    void imageReopened() override;

    // Asks about unapplied edits as a window closes: the event is taken or ignored as the
    // user says.
    static void settleClose(QWidget *window, UnappliedEdits &editor, const RomDocument *document,
                            QCloseEvent *event);

protected:
    // Whether the controls show a record read from the image.
    virtual bool recordShown() const { return m_edits.isShown(); }
    // The record shown, as messages name it.
    virtual QString recordName() const = 0;
    // Reads the record shown again into the controls.
    virtual void reloadShown() = 0;
    // Shows the first record of an image opened after the window was made without one.
    virtual void showFirst() { reloadShown(); }
    // The lists that name records from the image, as the image opened again holds them.
    virtual void listsReopened() {}
    // What the user is told when an image opened again dropped the edits of record.
    virtual QString droppedMessage(const QString &record) const;
    // Writes the controls into the record they show: false when refused, failed or
    // called off.
    virtual bool applyShown() = 0;

    // Whether the selector's choice of index may be shown in place of the record shown:
    // not without an image, nor when the user keeps edits of the record shown (asked about
    // here). When not, the selector goes back to shown.
    bool mayShow(QComboBox *selector, int index, int shown);
    // The Apply of the record shown, named record: on success the controls show what the
    // file now holds.
    bool applyRecord(const QString &record);
    bool hasEdits() const { return m_edits.edited(); }
    // The marks follow the controls inside frame but skip (the record selector).
    void watchEdits(QWidget *frame, const QWidget *skip = nullptr);
    // Whether a change of the record in the file is shown at once: not while the window
    // writes it, nor over edits not yet applied (the next Apply asks about those).
    bool followsFile() const { return !m_applying && !hasEdits(); }

    QPointer<RomDocument> m_document;
    RecordEdits m_edits;
    bool m_applying = false; // the document's signal is this window's own Apply

private:
    void updateMarks() { m_edits.updateMark(m_window); }

    QWidget *m_window;
    QString m_windowName; // "the item window"
};
