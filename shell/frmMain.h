#pragma once

#include <QWidget>

class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;
class ImageList;

// The navigator: a tree with one branch per kind of game data. A node opens its window on
// the second click in a row; the first click only selects it. It opens nothing itself: it
// tells the desktop, which holds the windows.
class frmMain : public QWidget
{
    Q_OBJECT

public:
    explicit frmMain(QWidget *parent = nullptr);

    QTreeWidget *tree() const { return m_tvMain; }
    // The node with a key, or nullptr.
    QTreeWidgetItem *node(const QString &key) const;
    // What a click on the node with this key does.
    void tvMain_NodeClick(const QString &key);

signals:
    // A node was clicked; whoever keeps the key clicked before decides whether this is the
    // second click that opens its window.
    void nodeClicked(const QString &key);
    // The window of a node is asked for at once (Enter on the selected node).
    void openRequested(const QString &key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void addNode(const QString &parentKey, const QString &key, const QString &text, const QString &picture,
                 const QString &selectedPicture);

    ImageList *m_imglstMain;
    QTreeWidget *m_tvMain;
    QStatusBar *m_statusBar;
    QPixmap m_background;
};
