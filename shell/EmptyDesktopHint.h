#pragma once

#include <QFrame>
#include <QStringList>

class QAction;
class QLabel;
class QPushButton;
class QVBoxLayout;

// What the desktop shows while no image is open: how to open one, and the images opened
// last as entries to click. It sits in the middle of the MDI area, under every sub-window.
class EmptyDesktopHint : public QFrame
{
    Q_OBJECT

public:
    // openAction is the desktop's Open ROM: the hint's button runs it and shows its shortcut.
    EmptyDesktopHint(QAction *openAction, QWidget *area);

    void setRecentFiles(const QStringList &files);

signals:
    void recentChosen(const QString &fileName);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void recenter();

    QPushButton *m_open = nullptr;
    QLabel *m_recentTitle = nullptr;
    QVBoxLayout *m_recent = nullptr;
};
