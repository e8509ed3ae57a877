#pragma once

#include <QString>

class QCheckBox;
class QFileDialog;

// A check box under the fields of a file dialog that Qt draws itself (DontUseNativeDialog),
// for an option of what the chosen file is for ("Map each colour to the nearest colour of the
// palette"). Owned by the dialog; nullptr when the dialog has no layout to put it in.
QCheckBox *addFileDialogOption(QFileDialog *dialog, const QString &caption, const QString &objectName);

// The option of the sprite picture imports: strict unless it is ticked.
QCheckBox *addNearestColourOption(QFileDialog *dialog);
// What a refusal that the option would have avoided adds for the user ("To take ...").
QString nearestColourHint();
