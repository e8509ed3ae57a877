#include "ui/DialogScreenFit.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace
{

const char *const kScrolled = "fitsTheScreen";

// The room on the screen for the dialog's own area, its frame taken off.
QSize roomFor(const QDialog *dialog)
{
    const QRect available = dialog->screen()->availableGeometry();
    QSize frame = dialog->frameGeometry().size() - dialog->geometry().size();
    // Before the window system has framed it: a title bar and a border, as most have.
    if (frame.isEmpty())
        frame = QSize(8, 32);
    return available.size() - frame;
}

} // namespace

void DialogScreenFit::install()
{
    static QPointer<DialogScreenFit> installed;
    if (installed || !qApp)
        return;
    installed = new DialogScreenFit(qApp);
    qApp->installEventFilter(installed);
}

void DialogScreenFit::fit(QDialog *dialog)
{
    // A message box lays itself out anew whenever its text changes; it is left to itself.
    if (qobject_cast<QMessageBox *>(dialog) || dialog->property(kScrolled).toBool())
        return;
    QLayout *layout = dialog->layout();
    if (!layout)
        return;
    const QSize room = roomFor(dialog);
    QSize needed = layout->totalMinimumSize().expandedTo(dialog->size());
    // Text that wraps needs the more lines the narrower the dialog is.
    if (layout->hasHeightForWidth())
        needed.setHeight(
            std::max(needed.height(), layout->totalHeightForWidth(std::min(needed.width(), room.width()))));
    if (needed.width() <= room.width() && needed.height() <= room.height())
        return;

    // Everything the dialog holds moves onto a page that scrolls, with the layout it had
    // (the layout takes the controls it lays out with it; a size grip stays in the corner).
    const QSize wanted = layout->totalSizeHint();
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("qt_fitted_page"));
    page->setLayout(layout);
    dialog->setMinimumSize(0, 0);
    dialog->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    auto *scroll = new QScrollArea(dialog);
    scroll->setObjectName(QStringLiteral("qt_fitted_scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(page);
    auto *outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    dialog->setProperty(kScrolled, true);
    for (QSizeGrip *grip : dialog->findChildren<QSizeGrip *>(QString(), Qt::FindDirectChildrenOnly))
        grip->raise();
    const int bar = dialog->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, dialog);
    dialog->resize((wanted + QSize(bar, bar)).boundedTo(room));
    // The scroll area gives its page the height the page's least size asks, which does not
    // count the lines of wrapped text: the page asks for those itself, at the width it gets.
    if (layout->hasHeightForWidth())
        page->setMinimumHeight(layout->totalHeightForWidth(dialog->width() - bar));
    const QRect available = dialog->screen()->availableGeometry();
    const QPoint corner(std::clamp(dialog->x(), available.left(), available.right() - dialog->width()),
                        std::clamp(dialog->y(), available.top(), available.bottom() - dialog->height()));
    dialog->move(corner);
}

bool DialogScreenFit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Show)
        return false;
    if (auto *dialog = qobject_cast<QDialog *>(watched); dialog && dialog->isWindow())
        fit(dialog);
    return false;
}
