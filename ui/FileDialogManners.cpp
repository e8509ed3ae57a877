#include "ui/FileDialogManners.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>

namespace
{

QLineEdit *nameBox(QFileDialog *dialog)
{
    return dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
}

void selectOfferedName(QFileDialog *dialog)
{
    QLineEdit *box = nameBox(dialog);
    if (!box || box->text().isEmpty())
        return;
    const QString name = box->text();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    box->setFocus(Qt::OtherFocusReason);
    box->setSelection(0, static_cast<int>(dot > 0 ? dot : name.size()));
}

// The list's size, type and date columns as wide as what they hold (a larger font would cut
// them to "17...iB" and "4 Jan ...:22:17"), the name taking the rest; the places on the left
// as wide as their names.
void fitColumns(QFileDialog *dialog)
{
    auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    if (view && view->header()->count() > 1) {
        QHeaderView *header = view->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    auto *places = dialog->findChild<QListView *>(QStringLiteral("sidebar"));
    auto *splitter = dialog->findChild<QSplitter *>(QStringLiteral("splitter"));
    if (places && splitter && splitter->count() == 2) {
        const int wanted = places->sizeHintForColumn(0) + 2 * places->frameWidth() +
                           places->verticalScrollBar()->sizeHint().width();
        QList<int> sizes = splitter->sizes();
        if (sizes.size() == 2 && sizes[0] < wanted && sizes[0] + sizes[1] > 2 * wanted) {
            sizes[1] -= wanted - sizes[0];
            sizes[0] = wanted;
            splitter->setSizes(sizes);
        }
    }
}

} // namespace

void FileDialogManners::install()
{
    static QPointer<FileDialogManners> installed;
    if (installed || !qApp)
        return;
    installed = new FileDialogManners(qApp);
    qApp->installEventFilter(installed);
}

bool FileDialogManners::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Hide)
        return false;
    auto *dialog = qobject_cast<QFileDialog *>(watched);
    if (!dialog)
        return false;
    if (type == QEvent::Show) {
        // After the dialog's own work of showing, which puts the name in and the focus on it.
        QTimer::singleShot(0, dialog, [dialog] {
            selectOfferedName(dialog);
            fitColumns(dialog);
        });
    } else {
        // The popup is a window of its own: it would stay where it was.
        for (QCompleter *completer : dialog->findChildren<QCompleter *>()) {
            if (QAbstractItemView *popup = completer->popup(); popup && popup->isVisible())
                popup->hide();
        }
    }
    return false;
}
