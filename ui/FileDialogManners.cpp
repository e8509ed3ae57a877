#include "ui/FileDialogManners.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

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
        QTimer::singleShot(0, dialog, [dialog] { selectOfferedName(dialog); });
    } else {
        // The popup is a window of its own: it would stay where it was.
        for (QCompleter *completer : dialog->findChildren<QCompleter *>()) {
            if (QAbstractItemView *popup = completer->popup(); popup && popup->isVisible())
                popup->hide();
        }
    }
    return false;
}
