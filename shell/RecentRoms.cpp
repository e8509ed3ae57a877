/*
 * Keeps a capped list of file paths in the user's settings and mirrors it in a submenu. A change
 * reads the stored list, edits it and writes it back whole, then rebuilds the menu and emits
 * changed(). refresh() goes through the last two steps alone, and only when the stored list
 * differs from the one last shown.
 */
#include "shell/RecentRoms.h"

#include "ui/ProgramSettings.h"
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include <QSettings>

namespace
{
const QString kKey = QStringLiteral("recentRoms");

QSettings settings()
{
    return ProgramSettings();
}

QString absolute(const QString &fileName)
{
    return QFileInfo(fileName).absoluteFilePath();
}
} // namespace

RecentRoms::RecentRoms(QObject *parent) : QObject(parent) {}

QStringList RecentRoms::files() const
{
    QStringList files = settings().value(kKey).toStringList();
    // Cleaned on every read, so callers get no empty or repeated path, whatever the settings hold.
    files.removeAll(QString());
    files.removeDuplicates();
    return files.mid(0, kCapacity);
}

void RecentRoms::add(const QString &fileName)
{
    const QString path = absolute(fileName);
    QStringList list = files();
    list.removeAll(path);
    list.prepend(path);
    // With eight paths stored, a ninth makes the list nine long for a moment, and the oldest falls
    // off here.
    store(list.mid(0, kCapacity));
}

void RecentRoms::remove(const QString &fileName)
{
    QStringList list = files();
    if (list.removeAll(absolute(fileName)) > 0)
        store(list);
}

void RecentRoms::store(const QStringList &files)
{
    settings().setValue(kKey, files);
    fillMenu(files);
    emit changed(files);
}

void RecentRoms::refresh()
{
    const QStringList list = files();
    if (list == m_shown)
        return;
    fillMenu(list);
    emit changed(list);
}

QMenu *RecentRoms::createMenu(QWidget *parent)
{
    m_menu = new QMenu(QStringLiteral("&Recent ROMs"), parent);
    m_menu->setObjectName(QStringLiteral("mnuRecent"));
    m_menu->setToolTipsVisible(true);
    fillMenu(files());
    return m_menu;
}

void RecentRoms::fillMenu(const QStringList &files)
{
    // Noted even while there is no menu, because refresh() compares against it.
    m_shown = files;
    if (!m_menu)
        return;
    m_menu->clear();
    for (int i = 0; i < files.size(); ++i) {
        const QString path = files.at(i);
        QString label = QDir::toNativeSeparators(path);
        // A single & would become a mnemonic, so a folder named A&B is written A&&B to show as it
        // is.
        label.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // 1 to 8 as mnemonics, as editors number their recent files.
        QAction *entry = m_menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(label));
        entry->setObjectName(QStringLiteral("mnuRecentFile(%1)").arg(i));
        entry->setData(path);
        connect(entry, &QAction::triggered, this, [this, path] { emit chosen(path); });
    }
    m_menu->setEnabled(!files.isEmpty());
}
