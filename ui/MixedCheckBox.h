#pragma once

#include <QString>

class QCheckBox;

// A check box over stored bits that may hold what the box cannot show (a byte neither 0
// nor 1, two bits that differ): it shows partly checked, with a note in its tooltip, and
// the bits stay as they are until the user clicks it; from then on it has two states.
namespace MixedCheckBox
{

// Lets a click take the box out of its partly checked state for good.
void install(QCheckBox *box);
// Shows ticked or clear, or partly checked (mixed) with the note.
void show(QCheckBox *box, bool checked, bool mixed, const QString &note = QString());

} // namespace MixedCheckBox
