#include "shell/WrittenText.h"

#include <QFileInfo>

namespace
{

// "the PSI names" opens the message as "The PSI names"; a file name keeps its case.
QString sentence(QString text)
{
    if (text.startsWith(QLatin1String("the ")))
        text[0] = QLatin1Char('T');
    return text;
}

} // namespace

namespace WrittenText
{

QString describe(const QString &label)
{
    struct Form {
        const char *prefix;
        const char *before; // put before the rest
        const char *after;  // put after it
    };
    // The longer prefixes first: "Apply Patch" before "Apply to" cannot clash, but "Undo"
    // must win over whatever the step it takes back was called.
    static const Form forms[] = {
        {"Undo ", "Undone: ", ""},        {"Redo ", "Redone: ", ""},    {"Apply to ", "", " written"},
        {"Apply Patch ", "", " applied"}, {"Import ", "", " imported"}, {"Save ", "", " saved"},
    };
    for (const Form &form : forms) {
        const QString prefix = QLatin1String(form.prefix);
        if (label.startsWith(prefix) && label.size() > prefix.size())
            return sentence(QLatin1String(form.before) + label.mid(prefix.size()) +
                            QLatin1String(form.after));
    }
    if (label == QLatin1String("Fix Checksum"))
        return QStringLiteral("Checksum written");
    return QStringLiteral("Written: %1").arg(label);
}

QString backupMade(const QString &backupPath)
{
    return QStringLiteral("Backup made: %1").arg(QFileInfo(backupPath).fileName());
}

} // namespace WrittenText
