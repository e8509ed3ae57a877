/*
 * Keeps the two parts of a control's tooltip as dynamic properties on the control itself, so that
 * either setter can replace its own part and rebuild the whole tip from both.
 */
#include "ui/FieldTips.h"

#include <QVariant>
#include <QWidget>

namespace
{

constexpr const char *kWhere = "fieldWhere";
constexpr const char *kNote = "fieldNote";

void update(QWidget *control)
{
    const QString where = control->property(kWhere).toString();
    const QString note = control->property(kNote).toString();
    // A part that is empty brings no blank lines with it; with both empty the tooltip is cleared.
    if (note.isEmpty())
        control->setToolTip(where);
    else if (where.isEmpty())
        control->setToolTip(note);
    else
        control->setToolTip(note + QStringLiteral("\n\n") + where);
}

} // namespace

namespace FieldTips
{

void setWhere(QWidget *control, const QString &where)
{
    control->setProperty(kWhere, where);
    update(control);
}

void setNote(QWidget *control, const QString &note)
{
    control->setProperty(kNote, note);
    update(control);
}

QString where(const QWidget *control)
{
    return control->property(kWhere).toString();
}

} // namespace FieldTips
