#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QMenu;
class QWidget;

// The images opened last, newest first, kept in the user's settings so that they outlive
// the program. Every desktop of the program shares the one list.
class RecentRoms : public QObject
{
    Q_OBJECT

public:
    static constexpr int kCapacity = 8;

    explicit RecentRoms(QObject *parent = nullptr);

    // Read afresh each time: another copy of the program may have opened a file since.
    QStringList files() const;
    // Puts an image first (once: opening it again only moves it up).
    void add(const QString &fileName);
    void remove(const QString &fileName);

    // The File menu's "Recent ROMs" submenu, kept in step with the list; choosing an entry
    // emits chosen(). The menu belongs to parent.
    QMenu *createMenu(QWidget *parent);
    // Re-reads the list (a File menu about to show calls it).
    void refresh();

signals:
    void changed(const QStringList &files);
    void chosen(const QString &fileName);

private:
    void store(const QStringList &files);
    void fillMenu(const QStringList &files);

    QMenu *m_menu = nullptr;
    QStringList m_shown;
};
