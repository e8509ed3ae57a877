#pragma once

#include <QStringList>
#include <string>
#include <vector>

// What the tabs of the enemy window share beyond the form their fields are made by.
namespace EnemyControls
{

QStringList toQt(const std::vector<std::string> &rows);

// The lists of the enemy window open sixteen rows at a time.
constexpr int kListRows = 16;

} // namespace EnemyControls
