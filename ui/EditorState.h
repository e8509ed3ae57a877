#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QGroupBox;
class QObject;
class QWidget;
class RomDocument;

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
};

// What the editor windows share in keeping track of their edits.
namespace EditorState
{

// Asks about edits that would be lost. Without an image to write them to (canApply
// false) only Discard and Cancel are offered.
enum class Leave { Apply, Discard, Cancel };
Leave ask(QWidget *parent, const QStringList &records, bool canApply = true);
// Asks, and applies or discards as the user says. True when the caller may go on: nothing
// was unapplied (nothing is asked), or the edits were applied or discarded.
bool settle(QWidget *parent, UnappliedEdits &editor, bool canApply = true);

// The record an Apply is about to write changed in the file since the window read it (by
// another window, an undo, another program): read it again (the edits are dropped), write
// the window's fields over it anyway, or call the Apply off.
enum class Stale { Reload, Overwrite, Cancel };
Stale askStale(QWidget *parent, const QString &record);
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

// One record shown in a window's controls, against the record as it was read: its bytes in
// the file then, and what Apply would have written from the controls just filled from it
// (the same bytes, unless the controls cannot show the record exactly, say a name with a
// byte that is no character). The controls hold edits when what Apply would write now
// differs from the latter; while a field is refused as typed, when their texts differ from
// those shown. The frame's caption carries a trailing "*" while they do.
class RecordEdits
{
public:
    explicit RecordEdits(QGroupBox *frame = nullptr) : m_frame(frame) {}

    void shown(long offset, std::vector<std::uint8_t> read, std::vector<std::uint8_t> wouldWrite,
               QStringList texts);
    bool isShown() const { return m_shown; }
    long offset() const { return m_offset; }
    const std::vector<std::uint8_t> &read() const { return m_read; }

    // wouldWrite is nothing while a field is refused as typed.
    bool differs(const std::optional<std::vector<std::uint8_t>> &wouldWrite, const QStringList &texts) const;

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
    bool m_shown = false;
    long m_offset = 0;
    std::vector<std::uint8_t> m_read;
    std::vector<std::uint8_t> m_wouldWrite;
    QStringList m_texts;
    bool m_marked = false;
    QString m_caption; // the frame's caption without the mark
    int m_filling = 0;
};
