#include "ui/GameNameValidator.h"

#include "rom/ASCIIControl.h"

#include <QLineEdit>
#include <cctype>

GameNameValidator::GameNameValidator(int bytes, QObject *parent) : QValidator(parent), m_bytes(bytes) {}

QValidator::State GameNameValidator::validate(QString &input, int &pos) const
{
    const std::vector<std::string> units = SplitGameText(input.toStdString());
    const std::size_t n = units.size();
    std::size_t count = n;
    // "\x" or "\xN" at the end is a stand-in being typed: one character so far.
    const auto hex = [](const std::string &unit) {
        return unit.size() == 1 && std::isxdigit(static_cast<unsigned char>(unit[0]));
    };
    if (n >= 2 && units[n - 2] == "\\" && units[n - 1] == "x")
        count -= 1;
    else if (n >= 3 && units[n - 3] == "\\" && units[n - 2] == "x" && hex(units[n - 1]))
        count -= 2;
    const auto limit = static_cast<std::size_t>(m_bytes);
    if (count <= limit)
        return Acceptable;
    // At the end of the text, what goes past the field is cut off (so typing there changes
    // nothing and a long paste keeps its first characters); elsewhere it is refused, as a box
    // with a length limit refuses what does not fit.
    if (pos < static_cast<int>(input.size()))
        return Invalid;
    std::string kept;
    for (std::size_t k = 0; k < limit; ++k)
        kept += units[k];
    input = QString::fromStdString(kept);
    pos = static_cast<int>(input.size());
    return Acceptable;
}

void GameNameValidator::limit(QLineEdit *box, int bytes)
{
    box->setMaxLength(4 * bytes);
    box->setValidator(new GameNameValidator(bytes, box));
}
