#pragma once

#include "rom/ByteReader.h"
#include "rom/ByteSpan.h"
#include "rom/Outcome.h"
#include "rom/Patch.h"

#include <QObject>
#include <QString>
#include <QUndoStack>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QAction;
class RomFile;

// The open image as a document. Every change the program makes is a patch handed to
// apply(): it is checked against the regions the program edits, written as one checked
// edit of the file (backup first, put back on failure), kept as one undo step with the
// bytes before and after, and announced with changed(). Undo and redo write through the
// same checked path, and only when the bytes in the file are still what the step left.
class RomDocument : public QObject
{
    Q_OBJECT

public:
    explicit RomDocument(QObject *parent = nullptr);
    ~RomDocument() override;

    // The file read and written; the document does not own it. A closed file or nullptr
    // means no image is open: reads give 0 and every change is refused. What the document
    // hands out of it can only be looked at: every write goes through apply().
    void setFile(RomFile *rom);
    const RomFile *file() const { return m_rom; }
    bool isOpen() const;

    // A new image: the history of the one before is dropped.
    void clearHistory();
    // Close ROM keeps the history; opening the same image again keeps it only when the
    // file is byte for byte what it was at closing. True when it was kept: the session goes
    // on where it was.
    void suspendHistory();
    bool resumeHistory();

    std::uint8_t read(long offset) const;
    std::vector<std::uint8_t> read(long offset, std::size_t count) const;
    // The bytes as the file holds them this moment, read afresh rather than from the copy
    // reads are served from (whose checks can miss a change made within a tick of the
    // file's clock); shorter than count where the file now ends before them, and empty
    // when no image is open. Windows compare a record with it before they write it.
    std::vector<std::uint8_t> readNow(long offset, std::size_t count) const;
    // The whole file as it lies on disk now (copier header included); empty when no image
    // is open.
    std::vector<std::uint8_t> contents() const;
    // Its game data (without the copier header), looked at where the document holds it
    // rather than copied, as RomFile::lookAtGameData: see is called once, with no bytes when
    // no image is open.
    void lookAtGameData(const std::function<void(ByteSpan gameData)> &see) const;
    // Reads through this document, for the record units.
    ByteReader reader() const;
    // While one lives, reads through the document see the file as one look at it found when
    // it began (and again after any change the program makes or is told of): for work that
    // reads a whole table a byte at a time and writes nothing meanwhile.
    class Reading
    {
    public:
        explicit Reading(const RomDocument &document);
        ~Reading();
        Reading(const Reading &) = delete;
        Reading &operator=(const Reading &) = delete;

    private:
        const RomFile *m_rom;
    };
    // The file offset just past the image's last byte; 0 when no image is open.
    long endOffset() const;

    enum class Scope {
        EditedTables, // the tables the windows edit, and nothing else
        WholeImage,   // an applied patch file may change any byte the image has
    };
    using Outcome = ::Outcome;

    // Writes the patch as one undo step named label ("Apply to Item 12 (Candle 1)"). A patch
    // that changes no byte writes nothing and makes no step.
    Outcome apply(const Patch &patch, const QString &label, Scope scope = Scope::EditedTables);

    // Take back the last step, or do again the last one taken back.
    Outcome undo();
    Outcome redo();

    // The history, to be looked at: steps are taken and moved only through apply(), undo()
    // and redo(), which check the file first.
    int stepCount() const { return m_stack.count(); }
    // How many steps are done (the rest were taken back and may be done again).
    int stepIndex() const { return m_stack.index(); }
    QString stepText(int index) const { return m_stack.text(index); }
    bool canUndo() const { return m_stack.canUndo(); }
    bool canRedo() const { return m_stack.canRedo(); }
    QString undoText() const { return m_stack.undoText(); }
    QString redoText() const { return m_stack.redoText(); }
    // Menu entries made by the stack (their texts follow it: "Undo Apply to Item 12 ..."),
    // triggering the checked undo() and redo() above; a refusal is told by stepFailed().
    QAction *createUndoAction(QObject *parent);
    QAction *createRedoAction(QObject *parent);

signals:
    // Bytes [offset, offset + length) of the file may hold something new.
    void changed(quint32 offset, quint32 length);
    // An undo or redo chosen from the menu did not happen; text says why.
    void stepFailed(const QString &title, const QString &text);
    // A write found that the path no longer names the open file (another program saved a
    // new file over it, or deleted it); nothing was written.
    void fileReplaced(const QString &path);
    // A step was written: "Apply to Item 12 (Candle 1)", "Undo Save Sprite 18".
    void written(const QString &what);

private:
    class Step;
    friend class Step;

    Outcome step(bool back);
    // Writes target when the file still holds expected (what the step left, or what it
    // replaced): the check every move of the history goes through.
    Outcome moveChecked(const Patch &expected, const Patch &target, bool back);
    QAction *stepAction(bool back, QObject *parent);
    Outcome writeChecked(const Patch &patch);
    void announce(const Patch &patch);
    std::uint64_t fingerprint() const;

    RomFile *m_rom = nullptr;
    QUndoStack m_stack;
    // True while the document itself moves the stack after it wrote the step's bytes.
    bool m_moving = false;
    bool m_suspended = false;
    std::uint64_t m_suspendedPrint = 0;
};
