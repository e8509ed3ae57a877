#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// oxwing-cli run as a process the way a script runs it, with no display to be had: what it
// printed on each stream and its exit status (-1 when it did not end by itself).
struct CliRun {
    int status = -1;
    QString out;
    QString err;
};

inline CliRun runProgram(const QString &program, const QStringList &args,
                         const QString &workingDirectory = QString())
{
    QProcess process;
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    // A platform name that does not exist would fail any attempt to make a display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("none-such"));
    process.setProcessEnvironment(env);
    process.start(program, args);
    if (!process.waitForFinished(120000))
        return {};
    CliRun run;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

inline CliRun runCli(const QStringList &args)
{
    return runProgram(QStringLiteral(OXWING_CLI), args);
}
