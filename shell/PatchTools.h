#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QMenu;
class QMainWindow;
class RomDocument;
class ImageBuffer;

// The desktop's Tools menu: patches made from the open image and applied to it, what
// changed since it was opened, and the cartridge's internal checksum, shown in the status
// bar and fixed on request. Every write is one step of the document, which Undo takes back.
class PatchTools : public QObject
{
    Q_OBJECT

public:
    PatchTools(QMainWindow *desktop, RomDocument *document);

    // The menu mnuTools, added to the desktop's menu bar.
    QMenu *menu() const { return m_menu; }

    // The work behind the menu entries, once the files are chosen; each tells the user
    // what happened and gives true when it was done.
    bool makePatch(const QString &original, const QString &patchFile);
    bool applyPatch(const QString &patchFile);
    bool showChanges();
    bool fixChecksum();

    // The original offered for the open image: the one chosen last time for it, else the
    // oldest backup kept of it, else nothing. note says which it is.
    QString offeredOriginal(QString *note = nullptr) const;

    // The status bar's checksum text now ("Checksum matches", ...).
    QString checksumText() const;

public slots:
    void refreshChecksum();

private:
    void mnuMakePatch_Click();
    void mnuApplyPatch_Click();
    bool currentImage(ImageBuffer &image) const;

    QMainWindow *m_desktop;
    RomDocument *m_document;
    QMenu *m_menu = nullptr;
    QLabel *m_lblChecksum = nullptr;
    bool m_refreshQueued = false;
};
