#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QWidget;
class ValueComboBox;

// What the three tabs of the enemy window share: building their controls at twip
// positions. Every drop-down is a ValueComboBox, which fills its rows in bulk and shows a
// stored value that its list has no row for.
namespace EnemyControls
{

QStringList toQt(const std::vector<std::string> &rows);

// Controls placed in a frame at twip positions, named after their field.
ValueComboBox *comboBox(QGroupBox *frame, const char *name, int left, int top, int width, int height);
QLineEdit *lineEdit(QGroupBox *frame, const char *name, int left, int top, int width, int height);
// A caption of the window's label array, named lblArr(index) with index counted on. It
// stands on its control's line; when its text is wider than the room the layout leaves
// before the control, it moves left so that nothing is cut off.
QLabel *caption(QGroupBox *frame, int &index, const QString &text, int left, QWidget *control);

// A field of the record by its id, and the control of a tab that shows it.
struct FieldControl {
    const char *id;
    QWidget *control;
};
// The control of an id in a tab's table, or nullptr.
QWidget *controlOf(const std::vector<FieldControl> &table, const std::string &id);
// Every control's tooltip says where its field lies in the enemy record.
void describeFields(const std::vector<FieldControl> &table);

} // namespace EnemyControls
