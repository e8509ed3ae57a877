#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QWidget;

// What the three tabs of the enemy window share: building their controls at twip
// positions, filling the drop-downs in bulk, and showing a stored value that a list has
// no row for.
namespace EnemyControls
{

QStringList toQt(const std::vector<std::string> &rows);

// Controls placed in a frame at twip positions, named after their field.
QComboBox *comboBox(QGroupBox *frame, const char *name, int left, int top, int width, int height);
QLineEdit *lineEdit(QGroupBox *frame, const char *name, int left, int top, int width, int height);
// A caption of the window's label array, named lblArr(index) with index counted on. It
// stands on its control's line; when its text is wider than the room the layout leaves
// before the control, it moves left so that nothing is cut off.
QLabel *caption(QGroupBox *frame, int &index, const QString &text, int left, QWidget *control);

// Replaces all rows in one go, without raising any signal; no row is chosen afterwards.
void fill(QComboBox *combo, const QStringList &rows);

// Chooses the row of a stored value in a list of `rows` rows. A value without a row gets
// one more row that reads the value; it stays only while this value is shown.
void select(QComboBox *combo, int rows, std::uint32_t value);
// Chooses that extra row for a stored value, as the record holds it.
void showUnlisted(QComboBox *combo, int rows, std::uint32_t stored);
// The row chosen, EnemyRecord::kNoRow for none, or EnemyRecord::kKeepStored when the row
// of a stored value without a row of its own is chosen.
int choice(const QComboBox *combo, int rows);
// The text of that extra row.
QString unlistedText(std::uint32_t value);

} // namespace EnemyControls
