/*
 * Converts lists of standard strings, taken as UTF-8, into the string lists that Qt's combo boxes
 * accept.
 */
#include "editors/EnemyControls.h"

namespace EnemyControls
{

QStringList toQt(const std::vector<std::string> &rows)
{
    QStringList list;
    list.reserve(static_cast<qsizetype>(rows.size()));
    for (const std::string &row : rows)
        list << QString::fromStdString(row);
    return list;
}

} // namespace EnemyControls
