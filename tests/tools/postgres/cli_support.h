// Running the real `est03` on a sample plant made twice, in a file and on the run's server.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "scratch_database.h"

namespace cli_test {

struct Outcome {
    int code = -1;
    std::string errors;
};

inline std::unique_ptr<QProcess> start(const QStringList& args) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("LC_ALL", "C.UTF-8");
    p->setProcessEnvironment(env);
    p->start(EST03_CLI_PATH, args);
    return p;
}

inline Outcome finish(QProcess& p, int timeoutMs = 600000) {
    EXPECT_TRUE(p.waitForFinished(timeoutMs)) << "est03 did not end";
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : 128 + p.exitCode(),
            p.readAllStandardError().toStdString()};
}

inline Outcome run(const QStringList& args, int timeoutMs = 600000) {
    auto p = start(args);
    return finish(*p, timeoutMs);
}

// The same sample plant (plant number and day fixed) in a file and in a database of its own on the server,
// made with `est03 make-db` once per program.
struct Plants {
    QTemporaryDir dir;
    std::string file = (dir.path() + "/plant.db").toStdString();
    host_test::ScratchDatabase server;

    static Plants& get() {
        static Plants plants(1500);
        return plants;
    }
    // A plant large enough that master rows equal in their first ordering keys occur in most breaks.
    static Plants& larger() {
        static Plants plants(8000);
        return plants;
    }

private:
    explicit Plants(int boxes) {
        for (const std::string& target : {file, server.uri()}) {
            const Outcome made = run({"make-db", QString::fromStdString(target), "--boxes",
                                      QString::number(boxes), "--plant", "5", "--today", "2025-12-09"});
            if (made.code != 0)
                throw std::runtime_error("make-db " + target + ": " + made.errors);
        }
    }
};

inline std::string readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<no file>");
}

// The text of a PDF's pages, laid out as printed.
inline std::string pdfText(const QString& path) {
    QProcess p;
    p.start("pdftotext", {"-layout", path, "-"});
    p.waitForFinished(120000);
    return p.readAllStandardOutput().toStdString();
}

} // namespace cli_test
