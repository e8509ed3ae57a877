#pragma once

#include <QString>

class QWidget;
struct ChangeList;

// What a step over the whole image (a patch file, an imported table) would change, shown
// record by record before it is written, with the question whether to write it.
namespace ChangePreview
{

// "NAME changes 2 bytes of the open image:" and the change list, then question ("Apply
// it?"), and that Edit > Undo takes it back. True when the user says yes.
bool confirm(QWidget *parent, const QString &title, const QString &name, const ChangeList &list,
             const QString &question);

} // namespace ChangePreview
