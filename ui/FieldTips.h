#pragma once

#include <QString>

class QWidget;

// A control's tooltip says where its field lives in the record ("Enemy record bytes 33-34,
// little-endian"). A control may add a note on what it shows just now (a stored value
// without a row); the note stands first and where the field lives stays below it.
namespace FieldTips
{

void setWhere(QWidget *control, const QString &where);
// An empty note takes the note away again.
void setNote(QWidget *control, const QString &note);
QString where(const QWidget *control);

} // namespace FieldTips
