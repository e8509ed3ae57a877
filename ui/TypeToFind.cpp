#include "ui/TypeToFind.h"

#include <QComboBox>
#include <QKeyEvent>

TypeToFind *TypeToFind::install(QComboBox *combo)
{
    auto *finder = new TypeToFind(combo);
    combo->installEventFilter(finder);
    return finder;
}

TypeToFind::TypeToFind(QComboBox *combo) : QObject(combo), m_combo(combo) {}

int TypeToFind::find(const QComboBox *combo, const QString &text, int from)
{
    const int count = combo->count();
    if (text.isEmpty() || count == 0)
        return -1;
    from = from < 0 || from >= count ? 0 : from;
    for (int step = 0; step < count; ++step) {
        const int row = (from + step) % count;
        if (combo->itemText(row).contains(text, Qt::CaseInsensitive))
            return row;
    }
    return -1;
}

namespace
{

bool allDigits(const QString &text)
{
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return !text.isEmpty();
}

} // namespace

int TypeToFind::findNumbered(const QComboBox *combo, const QString &digits)
{
    bool ok = false;
    const int wanted = digits.toInt(&ok);
    if (!ok)
        return -1;
    for (int row = 0; row < combo->count(); ++row) {
        const QString text = combo->itemText(row);
        int end = 0;
        while (end < text.size() && text.at(end).isDigit())
            ++end;
        if (end > 0 && QStringView(text).left(end).toInt() == wanted)
            return row;
    }
    return -1;
}

int TypeToFind::search(const QString &typed, int from) const
{
    if (allDigits(typed)) {
        if (const int row = findNumbered(m_combo, typed); row >= 0)
            return row;
    }
    return find(m_combo, typed, from);
}

bool TypeToFind::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_combo || event->type() != QEvent::KeyPress || m_combo->isEditable())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // Shortcuts and keys that move or open the list are not typing.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint())
        return false;
    const bool goesOn = m_sinceLastKey.isValid() && m_sinceLastKey.elapsed() < kPauseMs;
    // A blank starts no search: on its own it opens the list, as it always did.
    if (!goesOn && text.trimmed().isEmpty())
        return false;
    m_sinceLastKey.start();

    const int current = m_combo->currentIndex();
    if (goesOn && m_typed.size() == 1 && m_typed.at(0).isLetter() &&
        m_typed.compare(text, Qt::CaseInsensitive) == 0) {
        // The same letter again: the next row that holds it.
        choose(find(m_combo, m_typed, current + 1));
        return true;
    }
    QString typed = goesOn ? m_typed + text : text;
    // A longer text keeps the row while it still holds it; a first letter moves on from it.
    int row = search(typed, typed.size() > 1 ? current : current + 1);
    if (row < 0 && typed.size() > 1) {
        // Nothing holds the whole text: the last key starts a new search.
        typed = text;
        row = search(typed, current + 1);
    }
    m_typed = typed;
    choose(row);
    return true;
}

void TypeToFind::choose(int row)
{
    if (row < 0 || row == m_combo->currentIndex())
        return;
    m_combo->setCurrentIndex(row);
    // What the combo tells of a choice by the user, besides the change of row.
    emit m_combo->activated(row);
    emit m_combo->textActivated(m_combo->itemText(row));
}
