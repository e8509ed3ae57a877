#include "document/RomDocument.h"

#include "records/patches/EditRegions.h"
#include "rom/RomFile.h"

#include <QAction>
#include <QFileInfo>
#include <QUndoCommand>
#include <algorithm>

// One change: the same runs with the bytes before and after it. The document writes the
// bytes itself, through the checked path, before it moves the stack; the command then
// only tells the windows. The stack is the document's own, so nothing else moves it; were
// it moved all the same, the command writes only through the same check.
class RomDocument::Step : public QUndoCommand
{
public:
    Step(RomDocument *document, const QString &label, Patch before, Patch after)
        : QUndoCommand(label), m_document(document), m_before(std::move(before)), m_after(std::move(after))
    {
    }

    const Patch &before() const { return m_before; }
    const Patch &after() const { return m_after; }

    // Undo expects the step's own bytes in the file and writes the earlier ones; redo swaps the
    // two patches.
    void undo() override { move(m_after, m_before, true); }
    void redo() override { move(m_before, m_after, false); }

private:
    void move(const Patch &from, const Patch &to, bool back)
    {
        // QUndoStack::push() calls redo() at once, so a new step passes here too; m_moving keeps
        // it from writing its bytes a second time.
        if (!m_document->m_moving) {
            const Outcome outcome = m_document->moveChecked(from, to, back);
            if (!outcome.ok()) {
                emit m_document->stepFailed(back ? QStringLiteral("Undo") : QStringLiteral("Redo"),
                                            QString::fromStdString(outcome.error));
                return;
            }
        }
        m_document->announce(to);
    }

    // Not owned: the stack that holds this step is a member of the document, so the pointer stays
    // good for the step's whole life.
    RomDocument *m_document;
    Patch m_before;
    Patch m_after;
};

RomDocument::RomDocument(QObject *parent) : QObject(parent) {}

RomDocument::~RomDocument() = default;

void RomDocument::setFile(RomFile *rom)
{
    // Only the pointer changes. Steps on the stack stay, so when the image changes the caller has
    // to settle them with clearHistory() or resumeHistory().
    m_rom = rom;
}

bool RomDocument::isOpen() const
{
    return m_rom && m_rom->isOpen();
}

void RomDocument::clearHistory()
{
    m_stack.clear();
    // With the mark gone, a later resumeHistory() cannot report the dropped history as kept.
    m_suspended = false;
}

std::vector<std::uint8_t> RomDocument::contents() const
{
    if (!isOpen())
        return {};
    const qint64 size = QFileInfo(QString::fromStdString(m_rom->path())).size();
    // A file without the header has its first byte at offset kHeaderSize, a headered one at 0;
    // starting there makes the result begin with the first byte on disk in both cases.
    const std::uint32_t start = m_rom->layout() == RomFile::Layout::Headered ? 0 : RomFile::kHeaderSize;
    return m_rom->readRange(start, static_cast<std::size_t>(std::max<qint64>(size, 0)));
}

void RomDocument::lookAtGameData(const std::function<void(ByteSpan gameData)> &see) const
{
    if (!isOpen()) {
        see(ByteSpan());
        return;
    }
    m_rom->lookAtGameData(see);
}

std::uint64_t RomDocument::fingerprint() const
{
    if (!isOpen())
        return 0;
    // FNV-1a over every byte of the file as it is now.
    const std::vector<std::uint8_t> bytes = contents();
    const std::uint64_t size = bytes.size();
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const std::uint8_t b : bytes) {
        hash ^= b;
        hash *= 0x100000001b3ull;
    }
    return hash ^ size;
}

void RomDocument::suspendHistory()
{
    // Has to run while the file is still open, because the fingerprint is taken from its bytes;
    // without an image the state is left as it was.
    if (!isOpen())
        return;
    m_suspended = true;
    m_suspendedPrint = fingerprint();
}

bool RomDocument::resumeHistory()
{
    // The tests run from cheap to dear: the whole file is read and hashed only when a history was
    // suspended and an image is open.
    const bool kept = m_suspended && isOpen() && fingerprint() == m_suspendedPrint;
    if (!kept)
        m_stack.clear();
    // Cleared whether or not the history was kept, so one suspendHistory() serves one
    // resumeHistory().
    m_suspended = false;
    return kept;
}

std::uint8_t RomDocument::read(long offset) const
{
    // RomFile takes 32-bit offsets. Without this test the cast would wrap: -1 would read offset
    // 0xFFFFFFFF, and 0x100000010 would read 0x10.
    if (!m_rom || offset < 0 || offset > 0xFFFFFFFFL)
        return 0;
    return m_rom->read(static_cast<std::uint32_t>(offset));
}

std::vector<std::uint8_t> RomDocument::read(long offset, std::size_t count) const
{
    // Still gives count bytes, all 0, so a caller may index the result without looking at its
    // size; readNow() gives an empty vector instead.
    if (!m_rom || offset < 0 || offset > 0xFFFFFFFFL)
        return std::vector<std::uint8_t>(count, 0);
    return m_rom->readRange(static_cast<std::uint32_t>(offset), count);
}

std::vector<std::uint8_t> RomDocument::readNow(long offset, std::size_t count) const
{
    if (!isOpen() || offset < 0 || offset > 0xFFFFFFFFL)
        return {};
    m_rom->noticeOutsideChanges(static_cast<std::uint32_t>(offset), count);
    // Offsets count the copier header, which a headerless file does not hold.
    const qint64 size = QFileInfo(QString::fromStdString(m_rom->path())).size();
    const qint64 end = size + (m_rom->layout() == RomFile::Layout::Headerless ? RomFile::kHeaderSize : 0);
    // Cuts the read at the end of the file: with end 1000, offset 990 and count 16, 10 bytes are
    // read; an offset at or past the end gives none.
    const qint64 present = std::clamp<qint64>(end - offset, 0, static_cast<qint64>(count));
    return m_rom->readRange(static_cast<std::uint32_t>(offset), static_cast<std::size_t>(present));
}

ByteReader RomDocument::reader() const
{
    // The reader holds a bare pointer to this document and must not outlive it. Each call goes
    // through read(), so it follows a later setFile().
    return [this](long offset) { return read(offset); };
}

// Keeps the file pointer itself, so endReads() reaches the same RomFile as beginReads() even if
// setFile() is called in between. That RomFile must outlive this object.
RomDocument::Reading::Reading(const RomDocument &document) : m_rom(document.m_rom)
{
    if (m_rom)
        m_rom->beginReads();
}

RomDocument::Reading::~Reading()
{
    if (m_rom)
        m_rom->endReads();
}

long RomDocument::endOffset() const
{
    return isOpen() ? m_rom->endOffset() : 0;
}

// Writes without comparing old bytes or touching the stack; apply() and moveChecked() do their
// comparing before they call it.
RomDocument::Outcome RomDocument::writeChecked(const Patch &patch)
{
    Outcome outcome;
    if (!isOpen()) {
        outcome.status = Outcome::Refused;
        outcome.error = "no ROM is open";
        return outcome;
    }
    if (m_rom->writePatch(patch)) {
        outcome.status = Outcome::Written;
        return outcome;
    }
    outcome.status = Outcome::Failed;
    outcome.error = m_rom->lastError();
    outcome.restored = !m_rom->restoreFailed();
    // The signal comes on top of the failed outcome, so the caller still gets the error text.
    if (m_rom->lastFailure() == RomFile::Failure::PathChanged)
        emit fileReplaced(QString::fromStdString(m_rom->path()));
    return outcome;
}

void RomDocument::announce(const Patch &patch)
{
    if (patch.empty())
        return;
    // One range spans all runs, with the gaps between them: 4 bytes at 0x100 and 2 at 0x200 are
    // announced as offset 0x100, length 0x102.
    const std::uint32_t low = patch.lowest();
    emit changed(low, patch.highest() - low);
}

RomDocument::Outcome RomDocument::apply(const Patch &patch, const QString &label, Scope scope)
{
    Outcome outcome;
    if (!isOpen()) {
        outcome.status = Outcome::Refused;
        outcome.error = "no ROM is open";
        return outcome;
    }
    if (scope == Scope::EditedTables && EditRegions::check(patch)) {
        // Outside the fixed regions: the regions that depend on the image (the battle
        // sprites' streams) are read, from one look at the file.
        const Reading look(*this);
        if (const auto outside = EditRegions::check(patch, reader(), endOffset())) {
            outcome.status = Outcome::Refused;
            outcome.error = *outside;
            return outcome;
        }
    }
    // The step keeps the bytes it replaces, so they are read from the file as it is now, not
    // from a copy that another program's write of the last moment has not reached yet.
    m_rom->noticeOutsideChanges(patch.lowest(), patch.highest() - patch.lowest());
    Patch before;
    bool differs = false;
    for (const PatchRun &run : patch.runs()) {
        const std::vector<std::uint8_t> old = m_rom->readRange(run.offset, run.bytes.size());
        differs = differs || old != run.bytes;
        before.add(run.offset, old);
    }
    if (!differs)
        return outcome; // NoChange: nothing written, no step
    outcome = writeChecked(patch);
    if (!outcome.ok())
        return outcome;
    // Runs that meet are joined in "before"; the step keeps both sides in the same shape.
    Patch after;
    after.add(patch);
    m_moving = true;
    m_stack.push(new Step(this, label, std::move(before), std::move(after)));
    m_moving = false;
    emit written(label);
    return outcome;
}

RomDocument::Outcome RomDocument::undo()
{
    return step(true);
}

RomDocument::Outcome RomDocument::redo()
{
    return step(false);
}

RomDocument::Outcome RomDocument::step(bool back)
{
    Outcome outcome;
    const int index = m_stack.index();
    // The index counts the steps done. With three steps and one taken back it is 2: undo takes
    // step 1, redo takes step 2. When there is no such step the outcome stays NoChange, which
    // counts as ok.
    const int at = back ? index - 1 : index;
    if (at < 0 || at >= m_stack.count())
        return outcome;
    if (!isOpen()) {
        outcome.status = Outcome::Refused;
        outcome.error = "no ROM is open";
        return outcome;
    }
    // The cast holds because apply() is the one place that pushes, and it pushes a Step. Moving
    // the stack does not delete the command, so its text can still be used below.
    const auto *command = static_cast<const Step *>(m_stack.command(at));
    outcome = back ? moveChecked(command->after(), command->before(), true)
                   : moveChecked(command->before(), command->after(), false);
    if (!outcome.ok())
        return outcome;
    m_moving = true;
    if (back)
        m_stack.undo();
    else
        m_stack.redo();
    m_moving = false;
    emit written((back ? QStringLiteral("Undo ") : QStringLiteral("Redo ")) + command->text());
    return outcome;
}

// The direction lies in the order of the two patches; back only picks the wording of the refusal.
RomDocument::Outcome RomDocument::moveChecked(const Patch &expected, const Patch &target, bool back)
{
    Outcome outcome;
    if (!isOpen()) {
        outcome.status = Outcome::Refused;
        outcome.error = "no ROM is open";
        return outcome;
    }
    // The file's copy is checked against the file at most once a millisecond; another
    // program's change made since would pass the comparison and be written over.
    m_rom->noticeOutsideChanges(expected.lowest(), expected.highest() - expected.lowest());
    // Every run is compared before the first byte is written, so a mismatch in the last run still
    // leaves the file untouched. Both patches of a step cover the same runs, so this also guards
    // what target replaces.
    for (const PatchRun &run : expected.runs()) {
        if (m_rom->readRange(run.offset, run.bytes.size()) != run.bytes) {
            outcome.status = Outcome::Refused;
            outcome.error = "the bytes it would " + std::string(back ? "take back" : "write again") +
                            " were changed in the file since (by another program?), so nothing was written";
            return outcome;
        }
    }
    return writeChecked(target);
}

QAction *RomDocument::createUndoAction(QObject *parent)
{
    return stepAction(true, parent);
}

QAction *RomDocument::createRedoAction(QObject *parent)
{
    return stepAction(false, parent);
}

QAction *RomDocument::stepAction(bool back, QObject *parent)
{
    // Made by the stack so that text and enabled state follow it; only what a trigger does is
    // replaced.
    QAction *action = back ? m_stack.createUndoAction(parent, QStringLiteral("&Undo"))
                           : m_stack.createRedoAction(parent, QStringLiteral("&Redo"));
    // The stack's own undo() and redo() would move before anything is checked.
    if (back)
        QObject::disconnect(action, &QAction::triggered, &m_stack, &QUndoStack::undo);
    else
        QObject::disconnect(action, &QAction::triggered, &m_stack, &QUndoStack::redo);
    // Passing this as the context ends the connection when the document is destroyed, even if the
    // action lives on.
    connect(action, &QAction::triggered, this, [this, back] {
        const QString verb = back ? QStringLiteral("Undo") : QStringLiteral("Redo");
        // Read before step(), since after a move the stack's text names a different step.
        const QString text = back ? m_stack.undoText() : m_stack.redoText();
        const Outcome outcome = step(back);
        if (!outcome.ok())
            emit stepFailed(
                verb,
                QStringLiteral("%1 %2 could not be done: %3.%4")
                    .arg(verb, text, QString::fromStdString(outcome.error),
                         outcome.restored ? QString() : QStringLiteral(" Part of it may still be written.")));
    });
    return action;
}
