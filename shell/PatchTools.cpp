/*
 * Builds the Tools menu and the checksum label in the status bar, and carries out the menu's four
 * commands on the open image: make a patch, apply one, list the changes since opening, and fix the
 * checksum. Each command first takes its own copy of the image through currentImage, which also
 * tells the user when there is none to work on. Comparing and patching happen on such copies in
 * memory; the image itself is altered only by handing a Patch to the document's apply. The
 * document's changed signal leads back to the label, one refresh for a burst of changes. The last
 * patch folder and the original chosen for each image are kept in the program's settings, and are
 * stored only once a command has succeeded.
 */
#include "shell/PatchTools.h"

#include "document/RomDocument.h"
#include "records/patches/ChangeList.h"
#include "records/patches/Checksum.h"
#include "records/patches/PatchFile.h"
#include "rom/ByteCount.h"
#include "rom/ImageBuffer.h"
#include "rom/InputFile.h"
#include "rom/OutputFiles.h"
#include "rom/RomFile.h"
#include "shell/ChangePreview.h"
#include "ui/ProgramSettings.h"
#include "ui/UserMessages.h"

#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

const char *const kOriginalsKey = "patch/originals"; // image path -> the original chosen for it
// How long the typing of the original's path pauses before the list follows it.
constexpr int kListPauseMs = 300;
const char *const kFolderKey = "patch/folder";

// Keeps the low 16 bits and pads to four digits, so 0x1A2 gives "0x01A2". Only the digits are put
// in upper case; the prefix is joined on afterwards and keeps its small x.
QString hex4(unsigned value)
{
    return QStringLiteral("0x") + QStringLiteral("%1").arg(value & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper();
}

QString bytesText(std::uint64_t count)
{
    return QString::fromStdString(byteCount(count));
}

// For paths shown to the user or put in a text box; the Make Patch box turns its paths back with
// fromNativeSeparators before it uses them.
QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Empty until a patch has been made or applied; the Make Patch box then falls back on the image's
// own folder.
QString lastFolder()
{
    return ProgramSettings().value(QLatin1String(kFolderKey)).toString();
}

// Takes the path of a file and stores its folder as an absolute path, so that the setting does not
// depend on the working directory of a later run.
void rememberFolder(const QString &file)
{
    RememberSetting(QLatin1String(kFolderKey), QFileInfo(file).absolutePath());
}

} // namespace

PatchTools::PatchTools(QMainWindow *desktop, RomDocument *document)
    : QObject(desktop), m_desktop(desktop), m_document(document)
{
    m_menu = desktop->menuBar()->addMenu(QStringLiteral("&Tools"));
    m_menu->setObjectName(QStringLiteral("mnuTools"));
    QAction *make = m_menu->addAction(QStringLiteral("&Make Patch..."));
    make->setObjectName(QStringLiteral("mnuMakePatch"));
    QAction *apply = m_menu->addAction(QStringLiteral("&Apply Patch..."));
    apply->setObjectName(QStringLiteral("mnuApplyPatch"));
    m_menu->addSeparator();
    QAction *changes = m_menu->addAction(QStringLiteral("&Changes Since Open..."));
    changes->setObjectName(QStringLiteral("mnuChanges"));
    QAction *fix = m_menu->addAction(QStringLiteral("&Fix Checksum"));
    fix->setObjectName(QStringLiteral("mnuFixChecksum"));
    connect(make, &QAction::triggered, this, &PatchTools::mnuMakePatch_Click);
    connect(apply, &QAction::triggered, this, &PatchTools::mnuApplyPatch_Click);
    connect(changes, &QAction::triggered, this, &PatchTools::showChanges);
    connect(fix, &QAction::triggered, this, &PatchTools::fixChecksum);
    // Nothing here works without an image.
    connect(m_menu, &QMenu::aboutToShow, this, [this] {
        // Set afresh each time the menu opens, so opening or closing an image needs no call here.
        // The commands still check for themselves through currentImage, since they can be called
        // without the menu.
        for (QAction *action : m_menu->actions())
            action->setEnabled(m_document->isOpen());
    });

    // Has no text yet: refreshChecksum fills it in, normally after the document's first change
    // signal.
    m_lblChecksum = new QLabel(desktop);
    m_lblChecksum->setObjectName(QStringLiteral("lblChecksum"));
    desktop->statusBar()->addPermanentWidget(m_lblChecksum);
    connect(m_document, &RomDocument::changed, this, [this] {
        // Every change moves the sum; it is worked out once the change is done.
        if (m_refreshQueued)
            return;
        // Three change signals in a row queue one refresh: the first sets the flag, and the other
        // two return above.
        m_refreshQueued = true;
        // A timer of 0 ms fires when control is back in the event loop, after the code that
        // signalled the change has returned. With this object as its context, the call is dropped
        // if the object goes first.
        QTimer::singleShot(0, this, [this] {
            // Cleared before the refresh, so that a change signalled from then on queues a new one
            // instead of being lost.
            m_refreshQueued = false;
            refreshChecksum();
        });
    });
}

// The gate before every command. On false the user has already been told why and image is left as
// it was, so callers simply return.
bool PatchTools::currentImage(ImageBuffer &image) const
{
    if (!m_document->isOpen()) {
        UserMessages::refuse(m_desktop, QStringLiteral("No ROM is open. Open one with File > Open ROM "
                                                       "(Ctrl+O), then try again."));
        return false;
    }
    // A file deleted, renamed or replaced since it was opened would read as something it is
    // not (an empty file, or another one): nothing is done with it.
    const RomFile *rom = m_document->file();
    if (!rom->pathStillNamesFile()) {
        UserMessages::failure(
            m_desktop, QStringLiteral("The open image"),
            QStringLiteral("%1 is no longer the file that was opened: another program deleted, "
                           "renamed or replaced it. %2 Open it again with File > Open ROM to go on.")
                .arg(native(QString::fromStdString(rom->path())), nothingWritten()));
        return false;
    }
    // A copy, not a view: what a command compares or patches stays the same while its dialogs are
    // open, even if the document moves on.
    image = ImageBuffer(m_document->contents());
    return true;
}

// Gives one of four results: empty with no image open, no checksum to be found, a match, or a
// mismatch with both values.
QString PatchTools::checksumText() const
{
    if (!m_document->isOpen())
        return QString();
    // Summed where the bytes lie, once and without a copy of the image: this runs after
    // every change.
    std::optional<Checksum::Stored> stored;
    // Stays 0 when no stored checksum is found; it is not read in that case, as the test below
    // returns first.
    std::uint16_t computed = 0;
    // The lambda writes to the locals above by reference, and they are read as soon as the call
    // returns. The span is used only inside the lambda and must not be kept beyond it.
    m_document->lookAtGameData([&](ByteSpan game) {
        stored = Checksum::stored(game);
        if (stored)
            computed = Checksum::compute(game);
    });
    if (!stored)
        return QStringLiteral("No cartridge checksum");
    if (Checksum::matches(*stored, computed))
        return QStringLiteral("Checksum matches");
    return QStringLiteral("Checksum does not match: stored %1, computed %2 (Tools > Fix Checksum)")
        .arg(hex4(stored->checksum), hex4(computed));
}

void PatchTools::refreshChecksum()
{
    m_lblChecksum->setText(checksumText());
}

// Tries the sources from the surest to the vaguest: the user's own earlier choice, the first-write
// copy, then the oldest numbered backup. The result is empty if none exists. With an image open,
// note (which may be null) is set to say where the offer came from; with none open it is left
// alone.
QString PatchTools::offeredOriginal(QString *note) const
{
    if (!m_document->isOpen())
        return QString();
    const QString image = QString::fromStdString(m_document->file()->path());
    // The map is keyed by the image's path exactly as the document gives it, the same key
    // makePatch stores. An image moved or renamed therefore has no entry and goes on to the
    // backups.
    const QString remembered =
        ProgramSettings().value(QLatin1String(kOriginalsKey)).toMap().value(image).toString();
    // A remembered original that has since been deleted is passed over, and the search goes on.
    if (!remembered.isEmpty() && QFileInfo::exists(remembered)) {
        if (note)
            *note = QStringLiteral("The original you chose for this image last time.");
        return remembered;
    }
    // NAME.bak.orig: the image as it was before this program first wrote to it, which no
    // later session replaces.
    const QFileInfo first(QString::fromStdString(m_document->file()->originalPath()));
    if (first.isFile()) {
        if (note)
            *note = QStringLiteral("%1 is offered: the image as it was before Oxwing first wrote to it.")
                        .arg(first.fileName());
        return first.filePath();
    }
    // The oldest backup kept: the image as it was before the earliest session still kept.
    for (int n = RomFile::kBackupsKept; n >= 0; --n) {
        // A higher number is an older backup, hence the count downwards. Were kBackupsKept 3, the
        // names 3, 2, 1 and 0 would be tried in that order, both ends included, and the first that
        // exists is taken. Gaps in the numbering do no harm.
        const QString backup = QString::fromStdString(m_document->file()->backupPath(n));
        const QFileInfo info(backup);
        if (!info.exists())
            continue;
        if (note)
            *note = QStringLiteral("%1 is offered: the oldest backup kept of this image, the image as it was "
                                   "before the session that began writing on %2.")
                        .arg(info.fileName(), QLocale().toString(info.lastModified(), QLocale::ShortFormat));
        return backup;
    }
    if (note)
        *note = QStringLiteral("Choose the unmodified image (the original game) to compare with.");
    // The Make Patch box then opens with no original filled in and its button disabled.
    return QString();
}

// Returns true only once the patch file is written; each failure shows its own message first. The
// open image is only read. It is copied anew here instead of being taken from the dialog, so the
// patch holds the image as it is at the click.
bool PatchTools::makePatch(const QString &original, const QString &patchFile)
{
    ImageBuffer current;
    if (!currentImage(current))
        return false;
    // The ending of the name alone picks the format, and it is checked before any file is read.
    const auto format = PatchFile::formatOf(patchFile.toStdString());
    if (!format) {
        UserMessages::refuse(
            m_desktop,
            QStringLiteral("The patch file's name must end in .ips or .bps: %1").arg(native(patchFile)));
        return false;
    }
    std::string error;
    const auto source = ImageBuffer::load(original.toStdString(), error);
    if (!source) {
        UserMessages::failure(m_desktop, QStringLiteral("Make Patch"),
                              QStringLiteral("%1 could not be read: %2.\n\n%3")
                                  .arg(native(original), QString::fromStdString(error), nothingWritten()));
        return false;
    }
    // Game data is compared, not file length, so a copier header on one side does not count: a
    // file of 524,800 bytes with the 512-byte header and one of 524,288 without it both hold
    // 524,288 bytes.
    if (source->gameData().size() != current.gameData().size()) {
        UserMessages::failure(m_desktop, QStringLiteral("Make Patch"),
                              QStringLiteral("%1 and the open image differ in size (%2 and %3 of game "
                                             "data), so no patch can turn one into the other. %4")
                                  .arg(native(original), bytesText(source->gameData().size()),
                                       bytesText(current.gameData().size()), nothingWritten()));
        return false;
    }
    // Two files that differ only outside the game data end here too, as a patch covers the game
    // data alone.
    if (source->gameData() == current.gameData()) {
        UserMessages::failure(m_desktop, QStringLiteral("Make Patch"),
                              QStringLiteral("The open image holds the same game data as %1: there is "
                                             "nothing to put in a patch. %2")
                                  .arg(native(original), nothingWritten()));
        return false;
    }
    // The order of the arguments is the direction of the patch: from the original to the open
    // image.
    const ByteResult patch = PatchFile::make(*format, *source, current);
    if (!patch.ok()) {
        UserMessages::failure(
            m_desktop, QStringLiteral("Make Patch"),
            QStringLiteral("%1\n\n%2").arg(QString::fromStdString(patch.error), nothingWritten()));
        return false;
    }
    if (!OutputFiles::write(patchFile.toStdString(), patch.bytes, error)) {
        UserMessages::failure(m_desktop, QStringLiteral("Make Patch"),
                              QStringLiteral("%1 could not be written: %2.\n\n%3")
                                  .arg(native(patchFile), QString::fromStdString(error), nothingWritten()));
        return false;
    }
    // Reached only after the file is written, so a failed attempt does not replace the original
    // remembered for this image.
    QSettings settings = ProgramSettings();
    // The whole map is read, one entry set and the whole map written back. Writing a map with just
    // the new entry would forget the originals of all other images.
    QVariantMap originals = settings.value(QLatin1String(kOriginalsKey)).toMap();
    originals.insert(QString::fromStdString(m_document->file()->path()),
                     QFileInfo(original).absoluteFilePath());
    settings.setValue(QLatin1String(kOriginalsKey), originals);
    rememberFolder(patchFile);
    // The message stays for 10,000 ms, which is ten seconds.
    m_desktop->statusBar()->showMessage(
        QStringLiteral("Patch written: %1 (%2)")
            .arg(QFileInfo(patchFile).fileName(), bytesText(patch.bytes.size())),
        10000);
    return true;
}

// Lays out the box, wires its fields to the change list and leaves the work to makePatch. The
// lambdas hold this method's locals by reference, which is sound because exec below does not
// return until the box is closed.
void PatchTools::mnuMakePatch_Click()
{
    // Taken before the box is built, so with no usable image the user gets the message and no box.
    // The change list and the checksum note are worked out from this copy.
    ImageBuffer current;
    if (!currentImage(current))
        return;
    QDialog dialog(m_desktop);
    dialog.setObjectName(QStringLiteral("dlgMakePatch"));
    dialog.setWindowTitle(QStringLiteral("Make Patch"));
    auto *grid = new QGridLayout(&dialog);
    auto *intro =
        new QLabel(QStringLiteral("A patch holds what the open image changes in the original: share it "
                                  "instead of the image. It is made for the game data without the "
                                  "512-byte copier header, as patch tools and emulators expect."),
                   &dialog);
    intro->setWordWrap(true);
    grid->addWidget(intro, 0, 0, 1, 3);
    auto *txtOriginal = new QLineEdit(&dialog);
    txtOriginal->setObjectName(QStringLiteral("txtOriginal"));
    auto *lblOriginal = new QLabel(QStringLiteral("&Original image:"), &dialog);
    lblOriginal->setBuddy(txtOriginal);
    auto *cmdOriginal = new QPushButton(QStringLiteral("Browse..."), &dialog);
    grid->addWidget(lblOriginal, 1, 0);
    grid->addWidget(txtOriginal, 1, 1);
    grid->addWidget(cmdOriginal, 1, 2);
    auto *lblNote = new QLabel(&dialog);
    lblNote->setObjectName(QStringLiteral("lblOriginalNote"));
    lblNote->setWordWrap(true);
    grid->addWidget(lblNote, 2, 1, 1, 2);
    auto *txtPatch = new QLineEdit(&dialog);
    txtPatch->setObjectName(QStringLiteral("txtPatch"));
    auto *lblPatch = new QLabel(QStringLiteral("&Patch file (.ips or .bps):"), &dialog);
    lblPatch->setBuddy(txtPatch);
    auto *cmdPatch = new QPushButton(QStringLiteral("Browse..."), &dialog);
    grid->addWidget(lblPatch, 3, 0);
    grid->addWidget(txtPatch, 3, 1);
    grid->addWidget(cmdPatch, 3, 2);
    auto *lblChanges = new QLabel(QStringLiteral("What the patch holds:"), &dialog);
    grid->addWidget(lblChanges, 4, 0, 1, 3);
    // A patch carries the checksum bytes as the image holds them: a wrong one goes out with it.
    auto *lblChecksumNote = new QLabel(&dialog);
    lblChecksumNote->setObjectName(QStringLiteral("lblChecksumNote"));
    lblChecksumNote->setWordWrap(true);
    {
        const std::vector<std::uint8_t> game = current.gameData();
        // An image without a stored checksum gets no note: there is nothing in it to be wrong, so
        // stored is asked before matches.
        if (Checksum::stored(game) && !Checksum::matches(game))
            lblChecksumNote->setText(
                QStringLiteral("The open image's internal checksum does not match its data, and the patch "
                               "would carry it so. Tools > Fix Checksum writes the right one first."));
    }
    // Hidden when there is nothing to say, so that its row takes no room in the grid.
    lblChecksumNote->setVisible(!lblChecksumNote->text().isEmpty());
    auto *txtChanges = new QPlainTextEdit(&dialog);
    txtChanges->setObjectName(QStringLiteral("txtChanges"));
    txtChanges->setReadOnly(true);
    // Room for a few lines at least; the box is made larger below where the screen has room.
    txtChanges->setMinimumSize(txtChanges->fontMetrics().averageCharWidth() * 30,
                               txtChanges->fontMetrics().lineSpacing() * 4);
    grid->addWidget(txtChanges, 5, 0, 1, 3);
    grid->addWidget(lblChecksumNote, 6, 0, 1, 3);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, &dialog);
    // The box's accepted signal is not connected. The button's click goes to makePatch below, and
    // only success closes the dialog.
    QPushButton *ok = buttons->addButton(QStringLiteral("Make Patch"), QDialogButtonBox::AcceptRole);
    grid->addWidget(buttons, 7, 0, 1, 3);

    // Does two jobs: fills the change list from the original named in the box, and sets whether
    // the button can be pressed. It reads and compares whole images, so typing in the original's
    // box reaches it through the pause timer.
    const auto listChanges = [&] {
        std::string error;
        const auto source = ImageBuffer::load(txtOriginal->text().toStdString(), error);
        if (txtOriginal->text().isEmpty()) {
            txtChanges->setPlainText(QString());
        } else if (!source) {
            txtChanges->setPlainText(
                QStringLiteral("The original cannot be read: %1.").arg(QString::fromStdString(error)));
        } else {
            const ChangeList list = ChangeList::compare(*source, current);
            // The size test comes first, so that images of different size are not reported as
            // having no differences should their list be empty.
            txtChanges->setPlainText(list.sizesDiffer ? QStringLiteral("The two images differ in size.")
                                     : list.empty()
                                         ? QStringLiteral("No differences: there is nothing to patch.")
                                         : QString::fromStdString(list.text()));
        }
        // Asks only that both boxes hold text. Whether the original can be read and the patch name
        // has a known ending is left to makePatch, which explains what is wrong.
        ok->setEnabled(!txtOriginal->text().isEmpty() && !txtPatch->text().isEmpty());
    };
    QString note;
    // Converted once and kept, because the note's handler below compares the box's text with this
    // very string.
    const QString offered = native(offeredOriginal(&note));
    txtOriginal->setText(offered);
    lblNote->setText(note);
    const QString image = QString::fromStdString(m_document->file()->path());
    // The folder of the last patch wins over the image's own folder, which serves until one has
    // been remembered.
    const QString folder = lastFolder().isEmpty() ? QFileInfo(image).absolutePath() : lastFolder();
    // Only the last suffix is replaced: an image named game.v2.smc is offered game.v2.ips.
    txtPatch->setText(
        native(QDir(folder).filePath(QFileInfo(image).completeBaseName() + QStringLiteral(".ips"))));
    // The note tells of the original offered, and only while it is the one in the box.
    connect(txtOriginal, &QLineEdit::textChanged, &dialog,
            [&](const QString &text) { lblNote->setText(text == offered ? note : QString()); });
    // The list follows the box as it is typed, once the typing pauses: reading and comparing
    // a whole image at every key would make the typing lag.
    QTimer pause;
    pause.setSingleShot(true);
    pause.setInterval(kListPauseMs);
    connect(&pause, &QTimer::timeout, &dialog, [&] { listChanges(); });
    // Starting a running timer begins its wait again. With keys at 0, 200 and 400 ms the list is
    // made once, at 700 ms.
    connect(txtOriginal, &QLineEdit::textChanged, &pause, qOverload<>(&QTimer::start));
    // Comes with Enter or when the field loses the keys. The timer is stopped first, or the same
    // list would be made a second time when it ran out.
    connect(txtOriginal, &QLineEdit::editingFinished, &dialog, [&] {
        pause.stop();
        listChanges();
    });
    // The list does not depend on the patch's name; the call is here for the button, which must
    // follow whether this box is empty.
    connect(txtPatch, &QLineEdit::textChanged, &dialog, [&] { listChanges(); });
    connect(cmdOriginal, &QPushButton::clicked, &dialog, [&] {
        const QString chosen = QFileDialog::getOpenFileName(
            &dialog, QStringLiteral("Original image"), QFileInfo(txtOriginal->text()).absolutePath(),
            QStringLiteral("ROM images (*.smc *.sfc *.bak *.bak.*);;All files (*)"), nullptr,
            QFileDialog::DontUseNativeDialog);
        if (chosen.isEmpty())
            return;
        txtOriginal->setText(native(chosen));
        // Must come after setText, whose textChanged signal has just started the timer. The list
        // is made at once instead, as a chosen file is not still being typed.
        pause.stop();
        listChanges();
    });
    connect(cmdPatch, &QPushButton::clicked, &dialog, [&] {
        const QString chosen =
            QFileDialog::getSaveFileName(&dialog, QStringLiteral("Patch file"), txtPatch->text(),
                                         QStringLiteral("IPS patches (*.ips);;BPS patches (*.bps)"), nullptr,
                                         QFileDialog::DontUseNativeDialog);
        // An empty name means the file dialog was cancelled, and the earlier path is kept.
        if (!chosen.isEmpty())
            txtPatch->setText(native(chosen));
    });
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // When makePatch returns false the box stays open with its fields as they were, so the user
    // can correct them and try again.
    connect(ok, &QPushButton::clicked, &dialog, [&] {
        if (makePatch(QDir::fromNativeSeparators(txtOriginal->text()),
                      QDir::fromNativeSeparators(txtPatch->text())))
            dialog.accept();
    });
    // The boxes were filled before their signals were connected, so nothing has been listed yet.
    // This first call fills the list and sets the button.
    listChanges();
    // As large as the change list wants, but no larger than the screen.
    const QRect screen = m_desktop->screen()->availableGeometry();
    const QSize wanted(txtChanges->fontMetrics().averageCharWidth() * 80,
                       txtChanges->fontMetrics().lineSpacing() * 12);
    dialog.resize(dialog.sizeHint()
                      .expandedTo(wanted + QSize(0, dialog.sizeHint().height() - txtChanges->minimumHeight()))
                      .boundedTo(screen.size() - QSize(16, 48))
                      .expandedTo(dialog.minimumSizeHint()));
    dialog.exec();
}

// Works out the patched image in memory, shows the user what would change, and only then writes
// through the document. Returns true only if something was written; false also covers a patch that
// changes nothing and a user who declines.
bool PatchTools::applyPatch(const QString &patchFile)
{
    ImageBuffer current;
    if (!currentImage(current))
        return false;
    const QString title = QStringLiteral("Apply Patch");
    const QString name = QFileInfo(patchFile).fileName();
    const auto format = PatchFile::formatOf(patchFile.toStdString());
    if (!format) {
        UserMessages::refuse(m_desktop,
                             QStringLiteral("%1 is not a patch: a patch file's name ends in .ips or .bps.")
                                 .arg(native(patchFile)));
        return false;
    }
    std::vector<std::uint8_t> bytes;
    std::string error;
    // The size limit is handed to the reader, so a file too large to be a patch is reported as a
    // read error like any other.
    if (!InputFile::read(patchFile.toStdString(), PatchFile::kLargestFile, "a patch file", bytes, error)) {
        UserMessages::failure(m_desktop, title,
                              QStringLiteral("%1 could not be read: %2.\n\n%3")
                                  .arg(native(patchFile), QString::fromStdString(error), nothingWritten()));
        return false;
    }
    // The result is a complete new image, built from the copy; the document is untouched up to the
    // apply call further down.
    ByteResult result = PatchFile::apply(*format, bytes, current);
    if (!result.ok()) {
        UserMessages::failure(m_desktop, title,
                              QStringLiteral("%1 was not applied. %2 %3")
                                  .arg(name, QString::fromStdString(result.error), nothingWritten()));
        return false;
    }
    // Takes over the bytes, so result.bytes must not be used after this line.
    const ImageBuffer patched(std::move(result.bytes));
    // The document is given only the differences between the two images, not the patch file's own
    // records.
    const Patch changes = PatchFile::difference(current, patched.file());
    // An IPS patch applied a second time ends here, for instance: it writes bytes the image
    // already holds.
    if (changes.empty()) {
        UserMessages::information(
            m_desktop, title,
            QStringLiteral("%1 changes nothing in the open image; nothing was written.").arg(name));
        return false;
    }
    // The patched image is at hand (the change to write is worked out from it), so the list
    // compares the two in memory.
    if (!ChangePreview::confirm(m_desktop, title, name, ChangeList::compare(current, patched),
                                QStringLiteral("Apply it?")))
        return false;
    // The scope is named here because a patch may touch any part of the image; fixChecksum leaves
    // it at its default.
    const RomDocument::Outcome outcome = m_document->apply(
        changes, QStringLiteral("Apply Patch %1").arg(name), RomDocument::Scope::WholeImage);
    if (!outcome.ok()) {
        failedStep(m_desktop, title, QStringLiteral("%1 could not be applied").arg(name), outcome,
                   m_document);
        return false;
    }
    // A patch that was refused, declined or failed does not move the remembered folder.
    rememberFolder(patchFile); // the desktop's status bar says what was written
    return true;
}

void PatchTools::mnuApplyPatch_Click()
{
    // Checked before the file dialog, so that nobody picks a patch only to learn that no image is
    // open. The copy itself goes unused: applyPatch takes its own once the dialog has closed.
    ImageBuffer current;
    if (!currentImage(current))
        return;
    QFileDialog dialog(m_desktop, QStringLiteral("Apply Patch"), lastFolder());
    dialog.setObjectName(QStringLiteral("cdPatch"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Patches (*.ips *.bps)"), QStringLiteral("All files (*)")});
    // The second test guards the call to first below, which needs a list that is not empty.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The result can be dropped, as applyPatch reports its own failures.
    applyPatch(dialog.selectedFiles().first());
}

// Compares the image with the backup this session made before its first write, which is the image
// as it was opened. Returns true whenever the question was answered, even if the answer is that
// nothing changed or that no list is possible; false means the image or the backup could not be
// had.
bool PatchTools::showChanges()
{
    ImageBuffer current;
    if (!currentImage(current))
        return false;
    const QString title = QStringLiteral("Changes Since Open");
    const RomFile *rom = m_document->file();
    const QString backup = QString::fromStdString(rom->backupPath());
    // Must be asked before backupMade: a session writing without a backup has made none either,
    // and would otherwise be told that nothing has been written.
    if (rom->writingWithoutBackup()) {
        UserMessages::information(
            m_desktop, title,
            QStringLiteral(
                "%1 has been written since it was opened, without a backup (none could be made), so "
                "there is no copy of it as it was opened to compare it with, and what changed cannot "
                "be listed.")
                .arg(QFileInfo(QString::fromStdString(rom->path())).fileName()));
        return true;
    }
    // With the case above ruled out, no backup means no write in this session, so there is nothing
    // to compare.
    if (!rom->backupMade()) {
        UserMessages::information(m_desktop, title,
                                  QStringLiteral("Nothing has been written to %1 since it was opened.")
                                      .arg(QFileInfo(QString::fromStdString(rom->path())).fileName()));
        return true;
    }
    std::string error;
    const auto before = ImageBuffer::load(backup.toStdString(), error);
    if (!before) {
        UserMessages::failure(m_desktop, title,
                              QStringLiteral("%1, the image as it was opened, could not be read: %2.")
                                  .arg(native(backup), QString::fromStdString(error)));
        return false;
    }
    // The backup goes first, so the list runs from the old bytes to the new ones. It can be empty
    // although the image was written to, for example when a change was later put back.
    const ChangeList list = ChangeList::compare(*before, current);
    QString text;
    if (list.sizesDiffer)
        text = QStringLiteral("The image and %1 differ in size.").arg(native(backup));
    else if (list.empty())
        text = QStringLiteral("The image holds what it held when it was opened.");
    else
        text = QStringLiteral("Since it was opened (compared with %1):\n\n%2")
                   .arg(QFileInfo(backup).fileName(), QString::fromStdString(list.text()));
    UserMessages::information(m_desktop, title, text);
    return true;
}

// Returns true when the checksum is right at the end, whether it was written now or matched
// already. No confirmation is asked before the write.
bool PatchTools::fixChecksum()
{
    ImageBuffer current;
    if (!currentImage(current))
        return false;
    const std::vector<std::uint8_t> game = current.gameData();
    const auto patch = Checksum::fixPatch(game);
    // No patch means no room for a header. This is settled before matches is asked, so that the
    // user hears the real reason.
    if (!patch) {
        UserMessages::failure(
            m_desktop, QStringLiteral("Fix Checksum"),
            QStringLiteral("The image is too small to hold a cartridge header. %1").arg(nothingWritten()));
        return false;
    }
    // Stops here instead of applying the patch, so that a matching image is not written to for
    // nothing.
    if (Checksum::matches(game)) {
        UserMessages::information(m_desktop, QStringLiteral("Fix Checksum"),
                                  QStringLiteral("The checksum already matches; nothing was written."));
        return true;
    }
    const RomDocument::Outcome outcome = m_document->apply(*patch, QStringLiteral("Fix Checksum"));
    if (!outcome.ok()) {
        failedStep(m_desktop, QStringLiteral("Fix Checksum"),
                   QStringLiteral("The checksum could not be written"), outcome, m_document);
        return false;
    }
    // Called directly so that the label is right when this method returns, without waiting for a
    // refresh queued in the event loop.
    refreshChecksum(); // the desktop's status bar says what was written
    return true;
}
