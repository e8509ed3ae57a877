/*
 * Guards edits typed into editor windows until they reach the ROM image. RecordEdits remembers the
 * bytes a record was read as and the state of each bound control at that moment, and from these
 * tells which fields the user touched. The mark on the frame and window follows from that
 * comparison. applyEdits builds the record anew on the file's present bytes, asks about lost
 * characters and outside changes, merges the touched fields and hands the differing bytes to
 * applyRecord as a patch. settle and ask handle the moment when a window with unapplied edits is
 * to be left.
 */
#include "ui/EditorState.h"

#include "document/RomDocument.h"
#include "rom/ASCIIControl.h"
#include "rom/Patch.h"
#include "ui/UserMessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <algorithm>

namespace
{

// "a", "a and b", "a, b and c".
QString listed(const QStringList &items)
{
    // An empty list gives an empty text and a single item stands alone; the line below needs at
    // least two, as last() must not be called on an empty list.
    if (items.size() < 2)
        return items.join(QString());
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + items.last();
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The line edit of an editable drop-down is read through the drop-down.
bool partOfComboBox(const QWidget *widget)
{
    return qobject_cast<const QComboBox *>(widget->parentWidget()) != nullptr;
}

// Without a skip widget nothing is skipped; with one, the widget itself and everything nested in
// it at any depth is.
bool skipped(const QWidget *widget, const QWidget *skip)
{
    return skip && (widget == skip || skip->isAncestorOf(widget));
}

// What a control shows: a line edit's text, a drop-down's row and text, a check box's
// state; a null text for any other widget.
QString stateOf(const QWidget *widget)
{
    // A null text is made non-null here, because a null result means "not a control that is read"
    // and controlTexts would drop the edit from its list.
    if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
        return edit->text().isNull() ? QString(QLatin1String("")) : edit->text();
    // A list's row stands for the value; only a list that takes typed text is read by its
    // text too (a row renamed elsewhere is no edit).
    if (const auto *combo = qobject_cast<const QComboBox *>(widget))
        return QString::number(combo->currentIndex()) +
               (combo->isEditable() ? QLatin1Char(' ') + combo->currentText() : QString());
    if (const auto *check = qobject_cast<const QCheckBox *>(widget))
        return QString::number(check->checkState());
    return QString();
}

// The patch that turns before into after at offset: the bytes that differ, as runs.
Patch changedBytes(long offset, const std::vector<std::uint8_t> &before,
                   const std::vector<std::uint8_t> &after)
{
    // For example, before 1 2 3 4 and after 1 9 8 4 at offset 100 give one run at 101 holding 9 8.
    // Bytes of after beyond the end of before count as changed; if before is the longer one, its
    // tail is ignored.
    Patch patch;
    std::size_t k = 0;
    while (k < after.size()) {
        if (k < before.size() && before[k] == after[k]) {
            ++k;
            continue;
        }
        std::size_t end = k;
        while (end < after.size() && (end >= before.size() || before[end] != after[end]))
            ++end;
        patch.add(static_cast<std::uint32_t>(offset + static_cast<long>(k)), after.data() + k, end - k);
        k = end;
    }
    return patch;
}

} // namespace

namespace EditorState
{

Leave ask(QWidget *parent, const QStringList &records, bool canApply, const QString &action)
{
    QString text = action.isEmpty() ? QString() : action + QStringLiteral(": ");
    text += records.size() == 1 ? QStringLiteral("%1 has changes that are not applied.").arg(records.first())
                                : QStringLiteral("These records have changes that are not applied:\n%1")
                                      .arg(records.join(QLatin1Char('\n')));
    // The answers and the buttons run in parallel: the index of the chosen button picks the
    // answer, so whatever is removed from one list must be removed from the other.
    QList<Leave> answers{Leave::Apply, Leave::Discard, Leave::Cancel};
    QStringList buttons{QStringLiteral("&Apply"), QStringLiteral("&Discard"), QStringLiteral("&Cancel")};
    if (!canApply) {
        text += QStringLiteral("\n\nNo ROM is open to apply them to.");
        answers.removeFirst();
        buttons.removeFirst();
    }
    // Enter applies (the work is kept, in the file); without an image it keeps the window
    // as it is, since Discard would drop the edits.
    const int answer =
        UserMessages::choose(parent, action.isEmpty() ? QStringLiteral("Unapplied changes") : action, text,
                             buttons, canApply ? 0 : static_cast<int>(buttons.size()) - 1);
    // An index outside the list counts as Cancel, so an unexpected result never drops edits.
    return answer >= 0 && answer < answers.size() ? answers.at(answer) : Leave::Cancel;
}

// True means the caller may go on. A failed apply returns false like Cancel, so the window stays
// with its edits.
bool settle(QWidget *parent, UnappliedEdits &editor, bool canApply, const QString &action)
{
    const QStringList records = editor.unappliedRecords();
    if (records.isEmpty())
        return true;
    switch (ask(parent, records, canApply, action)) {
    case Leave::Apply:
        return editor.applyChanges();
    case Leave::Discard:
        editor.discardEdits();
        return true;
    case Leave::Cancel:
        break;
    }
    return false;
}

Stale askStale(QWidget *parent, const QString &record, const QString &title)
{
    const int answer = UserMessages::choose(
        parent, title,
        QStringLiteral("%1 was changed in the file since this window read it (by another window, an undo or "
                       "another program).\n\nReload it and drop the changes made here, or overwrite it with "
                       "what this window shows?")
            .arg(record),
        {QStringLiteral("&Reload"), QStringLiteral("&Overwrite"), QStringLiteral("&Cancel")},
        // Reload drops the window's edits and Overwrite the file's change: Enter does neither.
        2);
    if (answer == 0)
        return Stale::Reload;
    if (answer == 1)
        return Stale::Overwrite;
    // Any other result, not just the third button, leaves both the window and the file as they
    // are.
    return Stale::Cancel;
}

bool stillAsRead(const RomDocument *document, long offset, const std::vector<std::uint8_t> &read)
{
    if (!document)
        return false;
    // The comparison runs over the bytes readNow returns, so read must be at least that long.
    // Where the file ends inside the record, the missing tail does not count as a change.
    const std::vector<std::uint8_t> now = document->readNow(offset, read.size());
    return std::equal(now.begin(), now.end(), read.begin());
}

// Each such character is listed once, in the order it first appears; an empty list means the whole
// name can be written.
QStringList unwritableCharacters(const QString &name)
{
    QStringList found;
    for (const std::string &character : SplitGameText(name.toStdString())) {
        const QString text = QString::fromStdString(character);
        if (!CharToGameByte(character) && !found.contains(text))
            found << text;
    }
    return found;
}

bool confirmNames(QWidget *parent, const QString &record, const QStringList &names)
{
    // Each name that would lose characters, and which ones.
    QStringList quotedNames;
    // Entry i of lost belongs to entry i of quotedNames; names that lose nothing enter neither
    // list.
    QStringList lost;
    for (const QString &name : names) {
        QStringList each;
        for (const QString &character : unwritableCharacters(name))
            each << quoted(character);
        if (each.isEmpty())
            continue;
        quotedNames << quoted(name);
        lost << listed(each);
    }
    if (lost.isEmpty())
        return true;
    // The record follows a preposition: "from the PSI names".
    QString named = record;
    if (named.startsWith(QLatin1String("The ")))
        named[0] = QLatin1Char('t');
    QString text;
    // The texts go into one arg call together, so a name that itself contains something like %2 is
    // not taken for a placeholder.
    if (lost.size() == 1) {
        text = QStringLiteral("The name %1 holds characters the game text cannot hold: %2. They would be "
                              "dropped from %3.\n\nWrite the name without them?")
                   .arg(quotedNames.first(), lost.first(), named);
    } else {
        QStringList lines;
        for (int i = 0; i < lost.size(); ++i)
            lines << quotedNames.at(i) + QStringLiteral(": ") + lost.at(i);
        text = QStringLiteral("These names hold characters the game text cannot hold, which would be dropped "
                              "from %1:\n%2\n\nWrite the names without them?")
                   .arg(named, lines.join(QLatin1Char('\n')));
    }
    return UserMessages::confirm(parent, QStringLiteral("Apply Changes"), text);
}

// The texts come without their widgets, so two lists can be compared only when they were taken
// from the same frame with the same skip.
QStringList controlTexts(const QWidget *frame, const QWidget *skip)
{
    QStringList texts;
    for (const QWidget *widget : frame->findChildren<QWidget *>()) {
        if (skipped(widget, skip) || partOfComboBox(widget))
            continue;
        const QString state = stateOf(widget);
        if (!state.isNull())
            texts << state;
    }
    return texts;
}

// The signals also fire when code fills the controls, so changed must cope with that, as
// updateMark does by returning while filling. The connections end when context is destroyed.
void watchControls(QWidget *frame, const QWidget *skip, QObject *context,
                   const std::function<void()> &changed)
{
    for (QWidget *widget : frame->findChildren<QWidget *>()) {
        if (skipped(widget, skip))
            continue;
        if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            if (!partOfComboBox(edit))
                QObject::connect(edit, &QLineEdit::textChanged, context, changed);
        } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            // Both signals are needed: a row can change without new text, and typed text can
            // change without a new row. One choice in an editable list may therefore call changed
            // twice.
            QObject::connect(combo, &QComboBox::currentIndexChanged, context, changed);
            QObject::connect(combo, &QComboBox::editTextChanged, context, changed);
        } else if (auto *check = qobject_cast<QCheckBox *>(widget)) {
            QObject::connect(check, &QCheckBox::stateChanged, context, changed);
        }
    }
}

// Qt shows the [*] placeholder as a mark only while the window is set as modified, so updateMark's
// setWindowModified needs it in the title. It is added only once.
void showModifiedMark(QWidget *window)
{
    const QString title = window->windowTitle();
    if (!title.contains(QLatin1String("[*]")))
        window->setWindowTitle(title + QStringLiteral("[*]"));
}

// Each run is compared with what the file holds now; runs already in place add nothing, so the
// result may be empty.
Patch onlyChanged(const RomDocument *document, const Patch &patch)
{
    Patch out;
    for (const PatchRun &run : patch.runs())
        out.add(changedBytes(run.offset, document->readNow(run.offset, run.bytes.size()), run.bytes));
    return out;
}

// Returns true when the record was written or nothing needed writing, and false when it was
// refused, cancelled or reloaded. All the questions come before the write, so backing out of one
// leaves the file untouched.
bool applyEdits(QWidget *window, RomDocument *document, const RecordEdits &edits, const QString &record,
                const std::function<void()> &reload, const QString &staleRecord)
{
    if (!document || !requireOpenRom(window, document) || !edits.isShown())
        return false;
    std::vector<std::uint8_t> now = document->readNow(edits.offset(), edits.read().size());
    // A file that now ends inside the record: the bytes past its end count as read, and a
    // field written there is refused by the write, which puts back what went in before it.
    if (now.size() < edits.read().size())
        now.insert(now.end(), edits.read().begin() + static_cast<std::ptrdiff_t>(now.size()),
                   edits.read().end());
    std::optional<Refusal> refusal;
    // The build starts from the present bytes, not the ones read earlier. No result means that a
    // field was refused, and the message then points at the control bound to that field.
    const std::optional<std::vector<std::uint8_t>> built = edits.build()(now, refusal);
    if (!built) {
        UserMessages::refuse(window, QString::fromStdString(refusal ? refusal->message : std::string()),
                             refusal ? edits.controlOf(refusal->field) : nullptr);
        return false;
    }
    QStringList names;
    // Only touched names are checked: an untouched one is never written from its text, and merged
    // copies it as raw bytes if at all.
    for (const FieldBinding &binding : edits.bindings()) {
        if (binding.field->kind != RecordField::Kind::Name || !edits.touched(binding))
            continue;
        if (const auto *box = qobject_cast<const QLineEdit *>(binding.control))
            names << box->text();
    }
    if (!names.isEmpty() && !confirmNames(window, record, names))
        return false;
    bool everyField = false;
    if (edits.changedSinceRead(now)) {
        switch (askStale(window, staleRecord.isEmpty() ? record : staleRecord)) {
        // Reloading replaces what the window shows, so there is nothing left to write and the
        // apply ends as not done.
        case Stale::Reload:
            reload();
            return false;
        case Stale::Cancel:
            return false;
        case Stale::Overwrite:
            everyField = true;
            break;
        }
    }
    // The patch is taken against the present bytes. When the file already holds the merged record
    // it is empty, and applyRecord is not called.
    const Patch patch = changedBytes(edits.offset(), now, edits.merged(now, *built, everyField));
    return patch.empty() || applyRecord(window, document, record, patch);
}

} // namespace EditorState

bool UnappliedEdits::settleBefore(QWidget *parent, const LeaveOccasion &occasion, bool canApply)
{
    return EditorState::settle(parent, *this, canApply, occasion.action);
}

RecordEdits::RecordEdits(QGroupBox *frame, std::vector<FieldBinding> bindings, BuildRecord build)
    : m_frame(frame), m_bindings(std::move(bindings)), m_build(std::move(build))
{
}

// The record is built again from the bytes read and compared with them, so a value typed and then
// put back is no edit, nor is a different spelling that builds the same bytes.
bool RecordEdits::edited() const
{
    if (!m_shown || !m_build)
        return false;
    std::optional<Refusal> refusal;
    return differs(m_build(m_read, refusal));
}

void RecordEdits::updateMark(QWidget *window)
{
    // While the controls are being filled they hold a mix of old and new values, which would pass
    // for edits.
    if (filling())
        return;
    const bool unapplied = edited();
    mark(unapplied);
    if (window)
        window->setWindowModified(unapplied);
}

// Call this after the controls are filled: their states at this moment are the baseline that
// touched compares with, stored in the order of m_bindings.
void RecordEdits::shown(long offset, std::vector<std::uint8_t> read)
{
    m_shown = true;
    m_offset = offset;
    m_read = std::move(read);
    m_states.clear();
    for (const FieldBinding &binding : m_bindings)
        m_states << stateOf(binding.control);
    mark(false);
}

QWidget *RecordEdits::controlOf(const std::string &id) const
{
    for (const FieldBinding &binding : m_bindings) {
        if (id == binding.field->id)
            return binding.control;
    }
    return nullptr;
}

bool RecordEdits::touched(const FieldBinding &binding) const
{
    if (!m_shown)
        return false;
    // The index comes from the address, so binding must refer to an element of m_bindings itself;
    // a copy would not lead to its stored state.
    const auto at = static_cast<int>(&binding - m_bindings.data());
    return at >= 0 && at < m_states.size() && stateOf(binding.control) != m_states.at(at);
}

bool RecordEdits::anyTouched() const
{
    return std::any_of(m_bindings.begin(), m_bindings.end(),
                       [this](const FieldBinding &binding) { return touched(binding); });
}

// Say A was read as 1 and B as 2, the file now holds B as 5, and the user typed 9 for A. The
// result is A 9 and B 5, which keeps the other change; with everyField it is A 9 and B 2, as the
// window shows.
std::vector<std::uint8_t> RecordEdits::merged(const std::vector<std::uint8_t> &now,
                                              const std::vector<std::uint8_t> &built, bool everyField) const
{
    std::vector<std::uint8_t> out = now;
    const auto fits = [](const RecordField &field, const std::vector<std::uint8_t> &bytes) {
        // A field must fit whole: one at offset 4 with width 2 needs at least 6 bytes, and one
        // that does not fit is left out instead of being copied in part.
        return static_cast<std::size_t>(field.offset + field.width) <= bytes.size();
    };
    for (const FieldBinding &binding : m_bindings) {
        const RecordField &field = *binding.field;
        if (!fits(field, out))
            continue;
        if (touched(binding)) {
            if (fits(field, built))
                FieldLayout::copy(field, built.data(), out.data());
        } else if (everyField && fits(field, m_read)) {
            FieldLayout::copy(field, m_read.data(), out.data());
        }
    }
    return out;
}

// Only the bound fields are compared, so a change to other bytes of the record raises no question;
// merged keeps those bytes as the file has them.
bool RecordEdits::changedSinceRead(const std::vector<std::uint8_t> &now) const
{
    if (!m_shown)
        return false;
    for (const FieldBinding &binding : m_bindings) {
        const RecordField &field = *binding.field;
        const auto end = static_cast<std::size_t>(field.offset + field.width);
        if (end > m_read.size())
            continue;
        // A file that now ends inside the record is compared as far as it goes: the write
        // that follows reports the rest.
        if (end > now.size())
            continue;
        if (FieldLayout::differs(field, now.data(), m_read.data()))
            return true;
    }
    return false;
}

bool RecordEdits::differs(const std::optional<std::vector<std::uint8_t>> &built) const
{
    if (!m_shown)
        return false;
    // A refused build leaves no bytes to compare, so any touched control counts as an edit;
    // otherwise an invalid entry would show no mark.
    if (!built)
        return anyTouched();
    return merged(m_read, *built, false) != m_read;
}

void RecordEdits::mark(bool unapplied)
{
    // Without this return a second marking would store the starred title as the caption, and the
    // star would stay after clearing. Without a frame only the flag is kept.
    if (unapplied == m_marked || !m_frame) {
        m_marked = unapplied;
        return;
    }
    m_marked = unapplied;
    if (unapplied) {
        // The plain title is kept for when the mark is cleared. "Stats" and "Stats " both become
        // "Stats *", as a space already there is used.
        m_caption = m_frame->title();
        m_frame->setTitle(
            m_caption + (m_caption.endsWith(QLatin1Char(' ')) ? QStringLiteral("*") : QStringLiteral(" *")));
    } else {
        m_frame->setTitle(m_caption);
    }
}
