#include "ui/EditorState.h"

#include "document/RomDocument.h"
#include "rom/ASCIIControl.h"
#include "ui/UserMessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <algorithm>

namespace
{

// "a", "a and b", "a, b and c".
QString listed(const QStringList &items)
{
    if (items.size() < 2)
        return items.join(QString());
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + items.last();
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The line edit of an editable drop-down is read through the drop-down.
bool partOfComboBox(const QWidget *widget)
{
    return qobject_cast<const QComboBox *>(widget->parentWidget()) != nullptr;
}

bool skipped(const QWidget *widget, const QWidget *skip)
{
    return skip && (widget == skip || skip->isAncestorOf(widget));
}

} // namespace

namespace EditorState
{

Leave ask(QWidget *parent, const QStringList &records, bool canApply)
{
    QString text = records.size() == 1
                       ? QStringLiteral("%1 has changes that are not applied.").arg(records.first())
                       : QStringLiteral("These records have changes that are not applied:\n%1")
                             .arg(records.join(QLatin1Char('\n')));
    QList<Leave> answers{Leave::Apply, Leave::Discard, Leave::Cancel};
    QStringList buttons{QStringLiteral("&Apply"), QStringLiteral("&Discard"), QStringLiteral("&Cancel")};
    if (!canApply) {
        text += QStringLiteral("\n\nNo ROM is open to apply them to.");
        answers.removeFirst();
        buttons.removeFirst();
    }
    // Enter applies (the work is kept, in the file); without an image it keeps the window
    // as it is, since Discard would drop the edits.
    const int answer = UserMessages::choose(parent, QStringLiteral("Unapplied changes"), text, buttons,
                                            canApply ? 0 : static_cast<int>(buttons.size()) - 1);
    return answer >= 0 && answer < answers.size() ? answers.at(answer) : Leave::Cancel;
}

bool settle(QWidget *parent, UnappliedEdits &editor, bool canApply)
{
    const QStringList records = editor.unappliedRecords();
    if (records.isEmpty())
        return true;
    switch (ask(parent, records, canApply)) {
    case Leave::Apply:
        return editor.applyChanges();
    case Leave::Discard:
        editor.discardEdits();
        return true;
    case Leave::Cancel:
        break;
    }
    return false;
}

Stale askStale(QWidget *parent, const QString &record)
{
    const int answer = UserMessages::choose(
        parent, QStringLiteral("Apply Changes"),
        QStringLiteral("%1 was changed in the file since this window read it (by another window, an undo or "
                       "another program).\n\nReload it and drop the changes made here, or overwrite it with "
                       "what this window shows?")
            .arg(record),
        {QStringLiteral("&Reload"), QStringLiteral("&Overwrite"), QStringLiteral("&Cancel")},
        // Reload drops the window's edits and Overwrite the file's change: Enter does neither.
        2);
    if (answer == 0)
        return Stale::Reload;
    if (answer == 1)
        return Stale::Overwrite;
    return Stale::Cancel;
}

bool stillAsRead(const RomDocument *document, long offset, const std::vector<std::uint8_t> &read)
{
    if (!document)
        return false;
    const std::vector<std::uint8_t> now = document->readNow(offset, read.size());
    return std::equal(now.begin(), now.end(), read.begin());
}

QStringList unwritableCharacters(const QString &name)
{
    QStringList found;
    for (const std::string &character : SplitGameText(name.toStdString())) {
        const QString text = QString::fromStdString(character);
        if (!CharToGameByte(character) && !found.contains(text))
            found << text;
    }
    return found;
}

bool confirmNames(QWidget *parent, const QString &record, const QStringList &names)
{
    // Each name that would lose characters, and which ones.
    QStringList quotedNames;
    QStringList lost;
    for (const QString &name : names) {
        QStringList each;
        for (const QString &character : unwritableCharacters(name))
            each << quoted(character);
        if (each.isEmpty())
            continue;
        quotedNames << quoted(name);
        lost << listed(each);
    }
    if (lost.isEmpty())
        return true;
    // The record follows a preposition: "from the PSI names".
    QString named = record;
    if (named.startsWith(QLatin1String("The ")))
        named[0] = QLatin1Char('t');
    QString text;
    if (lost.size() == 1) {
        text = QStringLiteral("The name %1 holds characters the game text cannot hold: %2. They would be "
                              "dropped from %3.\n\nWrite the name without them?")
                   .arg(quotedNames.first(), lost.first(), named);
    } else {
        QStringList lines;
        for (int i = 0; i < lost.size(); ++i)
            lines << quotedNames.at(i) + QStringLiteral(": ") + lost.at(i);
        text = QStringLiteral("These names hold characters the game text cannot hold, which would be dropped "
                              "from %1:\n%2\n\nWrite the names without them?")
                   .arg(named, lines.join(QLatin1Char('\n')));
    }
    return UserMessages::confirm(parent, QStringLiteral("Apply Changes"), text);
}

QStringList controlTexts(const QWidget *frame, const QWidget *skip)
{
    QStringList texts;
    for (const QWidget *widget : frame->findChildren<QWidget *>()) {
        if (skipped(widget, skip))
            continue;
        if (const auto *edit = qobject_cast<const QLineEdit *>(widget)) {
            if (!partOfComboBox(edit))
                texts << edit->text();
        } else if (const auto *combo = qobject_cast<const QComboBox *>(widget)) {
            texts << QString::number(combo->currentIndex()) + QLatin1Char(' ') + combo->currentText();
        } else if (const auto *check = qobject_cast<const QCheckBox *>(widget)) {
            texts << QString::number(check->checkState());
        }
    }
    return texts;
}

void watchControls(QWidget *frame, const QWidget *skip, QObject *context,
                   const std::function<void()> &changed)
{
    for (QWidget *widget : frame->findChildren<QWidget *>()) {
        if (skipped(widget, skip))
            continue;
        if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            if (!partOfComboBox(edit))
                QObject::connect(edit, &QLineEdit::textChanged, context, changed);
        } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            QObject::connect(combo, &QComboBox::currentIndexChanged, context, changed);
            QObject::connect(combo, &QComboBox::editTextChanged, context, changed);
        } else if (auto *check = qobject_cast<QCheckBox *>(widget)) {
            QObject::connect(check, &QCheckBox::stateChanged, context, changed);
        }
    }
}

void showModifiedMark(QWidget *window)
{
    const QString title = window->windowTitle();
    if (!title.contains(QLatin1String("[*]")))
        window->setWindowTitle(title + QStringLiteral("[*]"));
}

} // namespace EditorState

void RecordEdits::shown(long offset, std::vector<std::uint8_t> read, std::vector<std::uint8_t> wouldWrite,
                        QStringList texts)
{
    m_shown = true;
    m_offset = offset;
    m_read = std::move(read);
    m_wouldWrite = std::move(wouldWrite);
    m_texts = std::move(texts);
    mark(false);
}

bool RecordEdits::differs(const std::optional<std::vector<std::uint8_t>> &wouldWrite,
                          const QStringList &texts) const
{
    if (!m_shown)
        return false;
    if (wouldWrite)
        return *wouldWrite != m_wouldWrite;
    return texts != m_texts;
}

void RecordEdits::mark(bool unapplied)
{
    if (unapplied == m_marked || !m_frame) {
        m_marked = unapplied;
        return;
    }
    m_marked = unapplied;
    if (unapplied) {
        m_caption = m_frame->title();
        m_frame->setTitle(
            m_caption + (m_caption.endsWith(QLatin1Char(' ')) ? QStringLiteral("*") : QStringLiteral(" *")));
    } else {
        m_frame->setTitle(m_caption);
    }
}
