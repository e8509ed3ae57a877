#pragma once

#include "records/kinds/FieldLayout.h"
#include "records/kinds/Refusal.h"
#include "rom/Patch.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QGroupBox;
class QObject;
class QWidget;
class RomDocument;

// What is about to drop edits not yet applied, as the questions name it.
struct LeaveOccasion {
    QString action; // the command, which the shared question begins with ("Close ROM"); or none
    QString doing;  // what a window's own question names ("Save it before closing the ROM?")
};

// What the desktop asks of an editor window before something it does (Close ROM, quitting,
// opening another image) would throw away edits typed there and not yet applied.
class UnappliedEdits
{
public:
    virtual ~UnappliedEdits() = default;

    // The records whose controls hold edits that Apply has not written, named as messages
    // name them ("Item 12 (Candle 1)"); empty when there are none.
    virtual QStringList unappliedRecords() const = 0;
    bool hasUnappliedEdits() const { return !unappliedRecords().isEmpty(); }
    // Writes them as Apply Changes would. False when that was refused, failed or called off:
    // then the edits are still in the window.
    virtual bool applyChanges() = 0;
    // Reads the records again from the image, dropping the edits.
    virtual void discardEdits() = 0;
    // The image was opened again and taken for the one the window read, which it may not be
    // (another file copied over it, a new file given the old one's inode). A record keeps
    // its edits only when the file holds it byte for byte as the window read it; otherwise
    // it is read again, and the user is told of edits that were dropped.
    virtual void imageReopened() = 0;
    // While the window writes, what the status bar says of the write (said names the record
    // as the write's step does, "Item 1 (Pencil 1) written"): the window may name the
    // record as it is called once written, or add what the write left alone.
    virtual QString describeWrite(const QString &said) const { return said; }
    // Asks about the edits before occasion would drop them, and applies or discards them as
    // the user says: true when the caller may go on. The shared question of the record
    // windows unless the window has one of its own (the paint windows: Save / Discard /
    // Cancel). canApply is false without an image to write to.
    virtual bool settleBefore(QWidget *parent, const LeaveOccasion &occasion, bool canApply);
};

// What the editor windows share in keeping track of their edits.
namespace EditorState
{

// Asks about edits that would be lost. Without an image to write them to (canApply
// false) only Discard and Cancel are offered. The question begins with action when one is
// given ("Close ROM: Item 12 (Candle 1) has changes that are not applied."), so that a user
// who pressed its key by habit sees why it is asked.
enum class Leave { Apply, Discard, Cancel };
Leave ask(QWidget *parent, const QStringList &records, bool canApply = true,
          const QString &action = QString());
// Asks, and applies or discards as the user says. True when the caller may go on: nothing
// was unapplied (nothing is asked), or the edits were applied or discarded.
bool settle(QWidget *parent, UnappliedEdits &editor, bool canApply = true, const QString &action = QString());

// The record an Apply is about to write changed in the file since the window read it (by
// another window, an undo, another program): read it again (the edits are dropped), write
// the window's fields over it anyway, or call the Apply off.
enum class Stale { Reload, Overwrite, Cancel };
// The question's title is what is being done ("Apply Changes", "Sprite Editor").
Stale askStale(QWidget *parent, const QString &record,
               const QString &title = QStringLiteral("Apply Changes"));
// Whether the record at offset still holds, in the file this moment, the bytes the window
// read. A file that now ends inside the record is compared as far as it goes: the write
// that follows reports the rest.
bool stillAsRead(const RomDocument *document, long offset, const std::vector<std::uint8_t> &read);

// The characters of a typed name the game text cannot hold, each once, in order.
QStringList unwritableCharacters(const QString &name);
// When any of the names (what the user typed into name boxes) holds characters the game
// text cannot hold, says which would be dropped and asks whether to write without them;
// true when there are none or the user agrees.
bool confirmNames(QWidget *parent, const QString &record, const QStringList &names);

// The state of every input control inside a frame but skip (the record selector): line
// edits, drop-downs and check boxes, in the order they were made.
QStringList controlTexts(const QWidget *frame, const QWidget *skip = nullptr);
// Calls changed whenever a control that controlTexts() reads changes.
void watchControls(QWidget *frame, const QWidget *skip, QObject *context,
                   const std::function<void()> &changed);
// Gives the window's title the place where Qt shows its modified mark ("Item Editing[*]").
void showModifiedMark(QWidget *window);

} // namespace EditorState

// The record the controls give over base (the record as the file holds it); nothing, and
// the refusal naming the field, while a field is refused as typed.
using BuildRecord = std::function<std::optional<std::vector<std::uint8_t>>(
    const std::vector<std::uint8_t> &base, std::optional<Refusal> &refusal)>;

// A control that shows one field of a record.
struct FieldBinding {
    const RecordField *field;
    QWidget *control;
};

// One record shown in a window's controls, each control bound to its field of the record's
// field table, against the record as the window read it. Every editor keeps its edits
// here: a field counts as edited while its control is not in the state the window put it
// in, and an Apply writes the fields the user edited and no others, so a field left as it
// was shown keeps its stored bytes even where the control cannot show them exactly (a byte
// that is no character, check boxes over bits that differ, a value without a row). The
// frame's caption carries a trailing "*" while the controls hold edits.
class RecordEdits
{
public:
    // build makes the record from the controls, as Apply does; the marks use it.
    explicit RecordEdits(QGroupBox *frame = nullptr, std::vector<FieldBinding> bindings = {},
                         BuildRecord build = {});

    // The controls now show the record read at offset: their states are taken as shown.
    void shown(long offset, std::vector<std::uint8_t> read);
    bool isShown() const { return m_shown; }
    long offset() const { return m_offset; }
    const std::vector<std::uint8_t> &read() const { return m_read; }

    const std::vector<FieldBinding> &bindings() const { return m_bindings; }
    // The control of a field id, or nullptr.
    QWidget *controlOf(const std::string &id) const;
    // Whether the user changed the control from the state it was shown in.
    bool touched(const FieldBinding &binding) const;
    bool anyTouched() const;

    // What an Apply writes, built on `now`, the record as the file holds it: each field the
    // user edited as `built` has it (the record made from the controls), every other field
    // the controls show as `now` has it, or with everyField (the stale question's
    // Overwrite) as the window read it, that is as it was shown.
    std::vector<std::uint8_t> merged(const std::vector<std::uint8_t> &now,
                                     const std::vector<std::uint8_t> &built, bool everyField) const;
    // Whether a field the controls show holds other bytes in `now` than the window read.
    bool changedSinceRead(const std::vector<std::uint8_t> &now) const;
    // Whether the controls hold edits: a field the user changed that would write other bytes
    // than were read (built is the record from the controls over the record as read), or,
    // while a field is refused as typed (built is nothing), any changed control.
    bool differs(const std::optional<std::vector<std::uint8_t>> &built) const;
    // Whether the controls hold edits, by the record build makes over the record as read.
    bool edited() const;
    const BuildRecord &build() const { return m_build; }
    // After a control changed: the frame's mark, and the window's modified mark when a
    // window is given, say whether the controls hold edits (nothing while filling).
    void updateMark(QWidget *window = nullptr);

    // Shows on the frame's caption whether the controls hold edits.
    void mark(bool unapplied);
    bool marked() const { return m_marked; }

    // While a window fills the controls, what they signal is not an edit.
    class Filling
    {
    public:
        explicit Filling(RecordEdits &edits) : m_edits(edits) { ++m_edits.m_filling; }
        ~Filling() { --m_edits.m_filling; }
        Filling(const Filling &) = delete;
        Filling &operator=(const Filling &) = delete;

    private:
        RecordEdits &m_edits;
    };
    bool filling() const { return m_filling > 0; }

private:
    QGroupBox *m_frame;
    std::vector<FieldBinding> m_bindings;
    BuildRecord m_build;
    bool m_shown = false;
    long m_offset = 0;
    std::vector<std::uint8_t> m_read;
    QStringList m_states; // each bound control's state as shown
    bool m_marked = false;
    QString m_caption; // the frame's caption without the mark
    int m_filling = 0;
};

namespace EditorState
{

// The runs of patch cut to the bytes that differ from what the file holds now: a write of
// them changes the same bytes and rewrites none that stay.
Patch onlyChanged(const RomDocument *document, const Patch &patch);

// The Apply every editor shares: checks what the controls give (edits.build()) (a refusal is shown at its
// control), asks about names that would lose characters when a name was edited, asks the
// stale question when a field the controls show changed in the file since they read it,
// and writes the fields the user changed (every field shown, on Overwrite) as one step
// named after record. Only bytes that differ from the file are written, so an Apply with
// nothing edited writes nothing and makes no undo step. True when the fields are written or
// there was nothing to write; false when refused, called off or failed (the edits stay in
// the controls) or when the user chose to read the record again, which reload does. The
// stale question names the record as staleRecord says, where that is given.
bool applyEdits(QWidget *window, RomDocument *document, const RecordEdits &edits, const QString &record,
                const std::function<void()> &reload, const QString &staleRecord = QString());

} // namespace EditorState
