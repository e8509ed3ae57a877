/*
 * Puts messages and questions to the user through message boxes and the status bar, and turns the
 * outcome of a document edit into words. One shared recorder pointer decides the route: while it
 * is set, boxes are replaced by entries in its lists and questions return its preset answers, so
 * nothing blocks. The edit helpers at the end build on this: they look at the outcome and at the
 * ROM file's own record of a failed edit to tell whether bytes were written and put back, then
 * report through the same failure message.
 */
#include "ui/UserMessages.h"

#include "document/RomDocument.h"
#include "rom/Patch.h"
#include "rom/RomFile.h"
#include "rom/Wording.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QWidget>

namespace
{
// Not owned: a recorder must stay alive until another one, or nullptr, takes its place here.
UserMessages::Recorder *g_recorder = nullptr;
}

namespace UserMessages
{

void setRecorder(Recorder *recorder)
{
    g_recorder = recorder;
}

// Unlike the boxes, a recorded status is still shown as well. With a null window, or one whose
// top-level window is not a QMainWindow, nothing is displayed.
void status(QWidget *window, const QString &text)
{
    if (g_recorder)
        g_recorder->statuses << text;
    // An editor lies in the desktop's MDI area: the desktop is the window it is in.
    if (auto *desktop = window ? qobject_cast<QMainWindow *>(window->window()) : nullptr)
        desktop->statusBar()->showMessage(text, kStatusShownMs);
}

void refuse(QWidget *parent, const QString &text, QWidget *field)
{
    if (g_recorder)
        g_recorder->texts << text;
    else
        QMessageBox::warning(parent, QStringLiteral("Oxwing"), text);
    // Runs after the modal box has closed, so the focus lands in the field; it is set under a
    // recorder too.
    if (field)
        field->setFocus(Qt::OtherFocusReason);
}

void failure(QWidget *parent, const QString &title, const QString &text)
{
    if (g_recorder)
        g_recorder->texts << text;
    else
        QMessageBox::critical(parent, title, text);
}

void information(QWidget *parent, const QString &title, const QString &text)
{
    if (g_recorder)
        g_recorder->texts << text;
    else
        QMessageBox::information(parent, title, text);
}

bool confirm(QWidget *parent, const QString &title, const QString &text)
{
    if (g_recorder) {
        g_recorder->texts << text;
        return g_recorder->answer;
    }
    // No is the default button, so pressing Enter at once declines.
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

int choose(QWidget *parent, const QString &title, const QString &text, const QStringList &buttons,
           int defaultButton)
{
    // With no buttons this is -1, which then becomes the result on both routes. With three buttons
    // it is 2, so a defaultButton of 5 or -1 turns into 2.
    const int last = static_cast<int>(buttons.size()) - 1;
    if (defaultButton < 0 || defaultButton > last)
        defaultButton = last;
    if (g_recorder) {
        g_recorder->texts << text;
        g_recorder->buttons = buttons;
        g_recorder->defaultButton = defaultButton;
        return g_recorder->choice >= 0 && g_recorder->choice <= last ? g_recorder->choice : last;
    }
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QList<QAbstractButton *> made;
    for (int i = 0; i <= last; ++i)
        made << box.addButton(buttons.at(i), i == last ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
    if (made.isEmpty())
        return -1;
    box.setDefaultButton(qobject_cast<QPushButton *>(made.at(defaultButton)));
    box.setEscapeButton(made.last());
    box.exec();
    // The answer is looked up by button, since exec() gives no usable index for custom buttons. A
    // button not in the list falls back to the last answer.
    const int chosen = static_cast<int>(made.indexOf(box.clickedButton()));
    return chosen >= 0 ? chosen : last;
}

} // namespace UserMessages

bool requireOpenRom(QWidget *window, const RomDocument *document)
{
    if (document && document->isOpen())
        return true;
    UserMessages::refuse(window, QStringLiteral("No ROM is open. Open one with File > Open ROM "
                                                "(Ctrl+O), then try again."));
    return false;
}

QString nothingWritten()
{
    QString sentence = QString::fromLatin1(Wording::kNothingWritten) + QLatin1Char('.');
    sentence[0] = sentence[0].toUpper();
    return sentence;
}

namespace
{

// Whether a step that did not happen had written any byte before it stopped.
bool stepWrote(const RomDocument::Outcome &outcome, const RomDocument *document)
{
    // Only a Failed status can have written bytes; any other counts as having written nothing.
    // Without a ROM file to ask, a failure is assumed to have written, so the user is never
    // wrongly told the image is untouched.
    if (outcome.status != RomDocument::Outcome::Failed)
        return false;
    const RomFile *rom = document ? document->file() : nullptr;
    return !rom || rom->failedEditWrote();
}

} // namespace

void failedStep(QWidget *parent, const QString &title, const QString &what,
                const RomDocument::Outcome &outcome, const RomDocument *document)
{
    // Whether anything was written is tested first; restored matters only after that.
    const QString state =
        !stepWrote(outcome, document) ? nothingWritten()
        : outcome.restored
            ? QStringLiteral("The bytes already written were put back; the image is as it was.")
            : QStringLiteral("Part of the image may still hold what was "
                             "written; its backup holds it as it was opened.");
    UserMessages::failure(
        parent, title,
        QStringLiteral("%1: %2.\n\n%3").arg(what, QString::fromStdString(outcome.error), state));
}

bool applyRecord(QWidget *window, RomDocument *document, const QString &record, const Patch &patch,
                 const QString &verb)
{
    if (!document || !document->isOpen()) {
        requireOpenRom(window, document);
        return false;
    }
    // The record's name opens the failure message; in the label it follows the verb, so a
    // leading article reads "Apply to the PSI names".
    QString named = record;
    if (named.startsWith(QLatin1String("The ")))
        named[0] = QLatin1Char('t');
    const RomDocument::Outcome outcome = document->apply(patch, verb + QLatin1Char(' ') + named);
    if (outcome.ok())
        return true;
    QString state = nothingWritten();
    // Drops the full stop, because the message carries on with a semicolon after this text.
    state.chop(1);
    if (stepWrote(outcome, document))
        state = QStringLiteral("The bytes already written were put back, so the record is as it was");
    // Comes last because it replaces either sentence chosen above when the bytes were not put
    // back.
    if (!outcome.restored) {
        state = QStringLiteral("Part of the record may still hold what this Apply wrote");
        const RomFile *rom = document->file();
        if (rom && rom->backupMade())
            state += QStringLiteral(" (%1 holds the ROM as it was opened)")
                         .arg(QString::fromStdString(rom->backupPath()));
    }
    UserMessages::failure(window, QStringLiteral("Apply Changes"),
                          QStringLiteral("%1 could not be written: %2.\n\n%3; your changes are still in "
                                         "the window.")
                              .arg(record, QString::fromStdString(outcome.error), state));
    return false;
}
