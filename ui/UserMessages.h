#pragma once

#include "document/RomDocument.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <string>

class Patch;
class QWidget;

// Every message the program shows goes through here: a modal box for the user, or, in
// tests, a recorder that keeps the texts and answers questions.
namespace UserMessages
{

// Input refused: names the field and what it accepts; the focus goes to the field.
void refuse(QWidget *parent, const QString &text, QWidget *field = nullptr);
// Something the user asked for failed (a file that would not open, a write that failed).
void failure(QWidget *parent, const QString &title, const QString &text);
// Something the user asked to see (a list of changes); no question.
void information(QWidget *parent, const QString &title, const QString &text);
// A yes/no question; true for yes.
bool confirm(QWidget *parent, const QString &title, const QString &text);
// A question with answers of its own, one button each ({"&Save", "&Discard", "&Cancel"},
// each caption with its access key). The one at defaultButton is what Enter gives, so it
// must be one that drops no work; the last is what Escape or closing the box gives, so it
// should be the answer that changes nothing. Returns the index of the answer chosen.
int choose(QWidget *parent, const QString &title, const QString &text, const QStringList &buttons,
           int defaultButton = 0);

// What was just done, in the status bar of the desktop that holds the window, for a few
// seconds; nothing asked, nothing to close.
void status(QWidget *window, const QString &text);
constexpr int kStatusShownMs = 10000;

struct Recorder {
    QStringList texts;    // every message shown, in order
    QStringList statuses; // every status bar text, in order
    bool answer = true;   // what confirm() answers
    int choice = -1;      // what choose() answers; -1 (or out of range): the last button
    // The buttons of the last question choose() asked, and which was its default.
    QStringList buttons;
    int defaultButton = -1;
};
// Tests route messages to a recorder (nullptr: show them again).
void setRecorder(Recorder *recorder);

} // namespace UserMessages

// True when the window's document has an image open; otherwise tells the user so and
// returns false. Windows that outlive Close ROM call it before they read or write.
bool requireOpenRom(QWidget *window, const RomDocument *document);

// Hands one record's patch to the document as one undo step named "VERB RECORD" ("Apply
// to Item 12 (Candle 1)", "Save Sprite 18"; the record "The PSI names" gives "Apply to the
// PSI names"). When it is refused or a write fails, the user is told which record could
// not be written and why (and whether it was put back), and false is returned so the
// window keeps its edits. True also when nothing changed.
// "Nothing was written.": the sentence every refusal of a window ends with when it wrote
// nothing, in the words the command line uses.
QString nothingWritten();

// A step of the whole image (a patch, an import) that failed: "WHAT: reason.", then
// "Nothing was written." when it never began (refused, or failed before its first byte),
// that what it had written was put back, or that part of the image may still hold it.
void failedStep(QWidget *parent, const QString &title, const QString &what,
                const RomDocument::Outcome &outcome, const RomDocument *document);

bool applyRecord(QWidget *window, RomDocument *document, const QString &record, const Patch &patch,
                 const QString &verb = QStringLiteral("Apply to"));
