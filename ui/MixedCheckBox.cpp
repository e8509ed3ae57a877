/*
 * The box's own tristate flag records that its bits are mixed: show sets it, and the first click
 * clears it together with the note.
 */
#include "ui/MixedCheckBox.h"

#include "ui/FieldTips.h"

#include <QCheckBox>

namespace MixedCheckBox
{

void install(QCheckBox *box)
{
    // Neither setChecked nor setCheckState emits clicked, so show cannot set this off.
    QObject::connect(box, &QCheckBox::clicked, box, [box] {
        if (box->isTristate() && box->checkState() != Qt::PartiallyChecked) {
            box->setTristate(false);
            FieldTips::setNote(box, QString());
        }
    });
}

void show(QCheckBox *box, bool checked, bool mixed, const QString &note)
{
    if (!mixed) {
        box->setTristate(false);
        box->setChecked(checked);
        FieldTips::setNote(box, QString());
        return;
    }
    box->setTristate(true);
    box->setCheckState(Qt::PartiallyChecked);
    FieldTips::setNote(box, note);
}

} // namespace MixedCheckBox
