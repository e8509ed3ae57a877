/*
 * Turns a finished change list into one yes-or-no question and passes the answer back; nothing is
 * written here.
 */
#include "shell/ChangePreview.h"

#include "records/patches/ChangeList.h"
#include "ui/UserMessages.h"

namespace ChangePreview
{

bool confirm(QWidget *parent, const QString &title, const QString &name, const ChangeList &list,
             const QString &question)
{
    // One arg() call fills all four places, so a %1 inside a file name stays as it is.
    return UserMessages::confirm(parent, title,
                                 QStringLiteral("%1 changes %2 of the open image:\n\n%3\n%4 Edit > Undo "
                                                "takes it back.")
                                     .arg(name, QString::fromStdString(ChangeList::bytes(list.bytesChanged)),
                                          QString::fromStdString(list.text()), question));
}

} // namespace ChangePreview
