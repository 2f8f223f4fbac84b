// pelorinctl as scripts run it: the real executable against the simulated TV server, each a
// process of its own, on 127.0.0.1 only. PELORIN_TIME_SCALE shortens every wait and time-out.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <optional>

#ifdef Q_OS_UNIX
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace {

constexpr int FinishMs = 60000;
constexpr int LineMs = 10000;
const QString Mac = QStringLiteral("00-11-22-33-44-55");
const QString CliSources = QStringLiteral(PELORIN_CLI_SOURCE_DIR);

QString executable(const QString& name) {
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

// The next line a process prints on standard output, waiting for it; nothing when none came.
std::optional<QString> nextLine(QProcess& process, int ms = LineMs) {
    const QDeadlineTimer deadline(ms);
    while (!process.canReadLine()) {
        if (deadline.hasExpired() || !process.waitForReadyRead(int(deadline.remainingTime())))
            return std::nullopt;
    }
    return QString::fromUtf8(process.readLine()).chopped(1);
}

struct Finished {
    int exitCode = -1;
    QString out;
    QString err;
    QJsonObject json() const { return QJsonDocument::fromJson(out.toUtf8()).object(); }
};

// tvsim as a separate process; it gets SIGTERM when the test is done with it.
class TvSim {
public:
    explicit TvSim(const QStringList& args) {
        m_process.start(executable(QStringLiteral("tvsim")),
                        QStringList{"--wol-ports", "0,0"} + args);
        static const QRegularExpression ready(
            QStringLiteral("^tvsim: listening url=(\\S+) wol=([0-9,]*)$"));
        const QRegularExpressionMatch match = ready.match(nextLine(m_process).value_or(""));
        url = match.captured(1);
        wolPorts = match.captured(2);
    }
    ~TvSim() {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }

    bool isReady() const { return !url.isEmpty(); }

    // Waits until the log holds `text` `times` times (or no more comes); gives the count.
    qsizetype waitForLog(const QString& text, qsizetype times) {
        const QDeadlineTimer deadline(LineMs);
        do {
            m_log += QString::fromUtf8(m_process.readAllStandardOutput());
        } while (m_log.count(text) < times && !deadline.hasExpired() &&
                 m_process.waitForReadyRead(int(deadline.remainingTime())));
        return m_log.count(text);
    }

    QString url;
    QString wolPorts; // as --ports takes them

private:
    QProcess m_process;
    QString m_log;
};

struct PowerCase {
    QString command;
    QStringList sim; // tvsim's arguments
    int exit = 0;
    QString outcome;
    QString server; // as the JSON report has it
    QString said;   // on standard error
};

} // namespace

Q_DECLARE_METATYPE(PowerCase)

class PelorinctlTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;

    void startCtl(QProcess& process, const QStringList& args) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PELORIN_TIME_SCALE"), QStringLiteral("0.02"));
        process.setProcessEnvironment(environment);
        process.start(executable(QStringLiteral("pelorinctl")),
                      QStringList{"--settings", m_dir->filePath("setting.ini")} + args);
    }

    // Runs pelorinctl to its end with `input` as its whole standard input.
    Finished ctl(const QStringList& args, const QByteArray& input = {}) const {
        QProcess process;
        startCtl(process, args);
        process.write(input);
        process.closeWriteChannel();
        if (!process.waitForFinished(FinishMs) || process.exitStatus() != QProcess::NormalExit)
            return {};
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    void store(const QByteArray& text) const {
        QFile file(m_dir->filePath("setting.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QByteArray stored() const {
        QFile file(m_dir->filePath("setting.ini"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void powerCommandOutcomes_data() {
        QTest::addColumn<PowerCase>("expected");
        QTest::newRow("on wakes") << PowerCase{
            "on", {"--off", "--wake-delay", "150"}, 0, "ServerOn", "on", "サーバー:ON"};
        QTest::newRow("off hibernates")
            << PowerCase{"off", {}, 0, "ServerOff", "off", "サーバー:OFF"};
        QTest::newRow("off while encoding")
            << PowerCase{"off", {"--encoding"}, 1, "StillOn", "on", "エンコーダが動作中"};
        // Nobody answered the hibernate request: the server's state is looked at once more.
        QTest::newRow("off unanswered, still on")
            << PowerCase{"off", {"--fault", "hang", "--fault-page", "hibern.asp"},
                         1,     "NoAnswer",
                         "on",  "server reads ON"};
        QTest::newRow("off unanswered, asleep")
            << PowerCase{"off", {"--off"}, 0, "NoAnswer", "off", "応答がありません"};
    }

    void powerCommandOutcomes() {
        QFETCH(PowerCase, expected);
        TvSim tvsim(expected.sim);
        QVERIFY(tvsim.isReady());
        // The URL's host is 127.0.0.1, so the magic packet goes there and nowhere else.
        store(QStringLiteral("[Server]\nURL=%1\nMac-1=%2\n").arg(tvsim.url, Mac).toUtf8());

        const bool on = expected.command == "on";
        const Finished run = ctl(QStringList{"--json", expected.command} +
                                 (on ? QStringList{"--ports", tvsim.wolPorts} : QStringList{}));
        QCOMPARE(run.exitCode, expected.exit);
        QCOMPARE(run.json().value("outcome").toString(), expected.outcome);
        QCOMPARE(run.json().value("server").toString(), expected.server);
        if (expected.outcome == "NoAnswer")
            QCOMPARE(run.json().value("hibernate_request").toString(), "unanswered");
        QVERIFY2(run.err.contains(expected.said), qPrintable(run.err));
        // Three rounds to both ports from ON; nothing from OFF.
        const int datagrams = on ? 6 : 0;
        QCOMPARE(tvsim.waitForLog("tvsim: datagram", datagrams), datagrams);
    }

    void statusExitCodes_data() {
        QTest::addColumn<QStringList>("sim");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("exit");
        QTest::addColumn<QString>("shown");
        QTest::newRow("on") << QStringList{} << "/tv" << 0 << "ON";
        QTest::newRow("asleep") << QStringList{"--off"} << "/tv" << 1 << "OFF";
        QTest::newRow("refused") << QStringList{"--user", "u", "--password", "p"} << "/tv" << 3
                                 << "PasswordRequired";
        QTest::newRow("no such page") << QStringList{} << "/elsewhere" << 3 << "WrongURL";
        QTest::newRow("strange page")
            << QStringList{"--fault", "garbage"} << "/tv" << 3 << "BadConfigulation";
    }

    void statusExitCodes() {
        QFETCH(QStringList, sim);
        QFETCH(QString, path);
        QFETCH(int, exit);
        QFETCH(QString, shown);
        TvSim tvsim(sim);
        QVERIFY(tvsim.isReady());
        const Finished run = ctl({"status", tvsim.url.chopped(3) + path});
        QCOMPARE(run.exitCode, exit);
        QCOMPARE(run.out, shown + u'\n');
    }

    // The addresses are stored only when the whole list can be: otherwise the old ones stay.
    void macsKeepOnlyAUsableList_data() {
        QTest::addColumn<QStringList>("sim");
        QTest::addColumn<int>("exit");
        QTest::addColumn<QStringList>("macs"); // as reported, when stored
        QTest::newRow("two adapters")
            << QStringList{"--macs", "00:11:22:33:44:55,66:77:88:99:AA:BB"} << 0
            << QStringList{"00:11:22:33:44:55", "66:77:88:99:AA:BB"};
        QTest::newRow("separators only") << QStringList{"--mac-body", "|||"} << 1 << QStringList{};
        QTest::newRow("line break in an item")
            << QStringList{"--mac-body", "LAN:00:11:22:33:44:55\r\n|"} << 1 << QStringList{};
    }

    void macsKeepOnlyAUsableList() {
        QFETCH(QStringList, sim);
        QFETCH(int, exit);
        QFETCH(QStringList, macs);
        TvSim tvsim(sim);
        QVERIFY(tvsim.isReady());
        const QByteArray before =
            QStringLiteral("[Server]\r\nURL=%1\r\nMac-1=%2\r\n").arg(tvsim.url, Mac).toUtf8();
        store(before);

        const Finished run = ctl({"macs", "--json"});
        QCOMPARE(run.exitCode, exit);
        QCOMPARE(run.json().value("macs").toVariant().toStringList(), macs);
        if (exit != 0) {
            QVERIFY2(run.err.contains("no usable MAC address"), qPrintable(run.err));
            QCOMPARE(stored(), before);
        }
    }

    // Text from the settings file or the server never reaches the terminal raw: control
    // characters come out escaped, in results and in errors alike.
    void shownTextIsSafe_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QStringList>("sim"); // tvsim's arguments; its URL is then stored
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("shown"); // on standard output or error
        QTest::newRow("clear screen")
            << QByteArray("[Server]\nAddress=\x1b[2Jx\n") << QStringList{}
            << QStringList{"config", "get", "Server", "Address"} << R"(\x1B[2Jx)";
        QTest::newRow("window title")
            << QByteArray("[Server]\nUserName=\x1b]0;pwned\a\n") << QStringList{}
            << QStringList{"config", "get", "server", "username"} << R"(\x1B]0;pwned\x07)";
        QTest::newRow("C1, DEL and tab in a list")
            << QByteArray("[Server]\nAddress=a\u009B2J\x7f\tb\n") << QStringList{}
            << QStringList{"config", "list"} << R"(Address=a\u009B2J\x7F\x09b)";
        QTest::newRow("names in a list") << QByteArray("[Se\x1brver]\nK\u0085=v\n") << QStringList{}
                                         << QStringList{"config", "list"}
                                         << R"([Se\x1Brver])"
                                            "\n"
                                            R"(K\u0085=v)";
        QTest::newRow("JSON") << QByteArray("[Server]\nAddress=a\u009B\x7f\x1b\n") << QStringList{}
                              << QStringList{"--json", "config", "get", "Server", "Address"}
                              << R"("a\u009b\u007f\u001b")";
        QTest::newRow("stored URL in an error")
            << QByteArray("[Server]\nURL=http://\x1b]0;x\a/tv\n") << QStringList{}
            << QStringList{"status"} << R"(http://\x1B]0;x\x07/tv)";
        QTest::newRow("MAC list") << QByteArray()
                                  << QStringList{"--mac-body", "A:00:11:22:33:44:55|B:\x1b]0;x\a|"}
                                  << QStringList{"macs"} << R"(\x1B]0;x\x07)";
        QTest::newRow("server's answer in an error")
            << QByteArray() << QStringList{"--mac-body", "\x1b[2J|"} << QStringList{"macs"}
            << R"(\x1B[2J|)";
        // A password in a URL never shows: not in results, not in JSON, not in errors.
        const QByteArray withPassword = "[Server]\nURL=http://me:s3cret@127.0.0.1:9/tv\n";
        const QString masked = "http://me:********@127.0.0.1:9/tv";
        QTest::newRow("URL password, get")
            << withPassword << QStringList{} << QStringList{"config", "get", "Server", "URL"}
            << masked;
        QTest::newRow("URL password, list")
            << withPassword << QStringList{} << QStringList{"config", "list", "--json"} << masked;
        QTest::newRow("URL password, status")
            << withPassword << QStringList{} << QStringList{"status", "--json"} << masked;
        QTest::newRow("URL password, error")
            << QByteArray() << QStringList{}
            << QStringList{"config", "set", "Server", "List-2", "http://me:s3cret/@tv:99999/tv"}
            << "http://me:********@tv:99999/tv";
    }

    void shownTextIsSafe() {
        QFETCH(QByteArray, settings);
        QFETCH(QStringList, sim);
        QFETCH(QStringList, args);
        QFETCH(QString, shown);
        std::optional<TvSim> tvsim;
        if (!sim.isEmpty()) {
            tvsim.emplace(sim);
            QVERIFY(tvsim->isReady());
            settings = "[Server]\nURL=" + tvsim->url.toUtf8() + '\n';
        }
        store(settings);

        const Finished run = ctl(args);
        const QString both = run.out + run.err;
        QVERIFY2(both.contains(shown), qPrintable(both));
        static const QRegularExpression control(
            QStringLiteral("[\\x00-\\x09\\x0B-\\x1F\\x7F-\\x9F]"));
        QVERIFY2(!both.contains(control), qPrintable(both));
        QVERIFY2(!both.contains("s3cret"), qPrintable(both));
    }

    // The password stays out of the command line: one line of standard input, without its
    // line break, whether asked for with --password-stdin or with the value "-".
    void passwordFromStandardInput_data() {
        QTest::addColumn<QString>("args");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("exit");
        QTest::addColumn<QString>("stored");
        QTest::newRow("--password-stdin") << "config set --password-stdin Server Password"
                                          << QByteArray("pa ss\n") << 0 << "pa ss";
        QTest::newRow("dash, from a pipe")
            << "config set server password -" << QByteArray("pw\r\nnext\n") << 0 << "pw";
        QTest::newRow("longest, 1023 bytes")
            << "config set --password-stdin Server Password" << QString(341, u'あ').toUtf8() << 0
            << QString(341, u'あ');
        QTest::newRow("no input") << "config set --password-stdin Server Password" << QByteArray()
                                  << 2 << "";
    }

    void passwordFromStandardInput() {
        QFETCH(QString, args);
        QFETCH(QByteArray, input);
        QFETCH(int, exit);
        QFETCH(QString, stored);
        const Finished run = ctl(args.split(u' '), input);
        QCOMPARE(run.exitCode, exit);
        QCOMPARE(run.out, QString());
        QCOMPARE(ctl({"config", "get", "Server", "Password"}).out, stored + u'\n');
    }

    // "-" at a terminal: a prompt on standard error, nothing of the typing echoed, and the
    // terminal's echo back on afterwards, also when a signal ends the program halfway.
    void passwordPromptHidesTyping_data() {
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<QString>("stored"); // nothing: SIGINT ends the program instead
#ifdef Q_OS_UNIX
        QTest::newRow("Enter") << QByteArray("typed secret\n") << "typed secret";
        QTest::newRow("SIGINT") << QByteArray() << QString();
#endif
    }

    void passwordPromptHidesTyping() {
#ifndef Q_OS_UNIX
        QSKIP("pseudo-terminals are a POSIX matter");
#else
        QFETCH(QByteArray, typed);
        QFETCH(QString, stored);
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0);
        const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
        const auto closeBoth = qScopeGuard([&] {
            ::close(terminal);
            ::close(master);
        });
        QVERIFY(terminal >= 0);
        QProcess process;
        process.setStandardInputFile(QString::fromLocal8Bit(::ptsname(master)));
        process.setReadChannel(QProcess::StandardError);
        startCtl(process, {"config", "set", "Server", "Password", "-"});
        // Typed once the prompt shows, as a user would: the echo is off by then.
        QByteArray prompt;
        while (!prompt.contains("Password") && process.waitForReadyRead(LineMs))
            prompt += process.readAllStandardError();
        QVERIFY2(prompt.contains("Password"), prompt.constData());
        QCOMPARE(::write(master, typed.constData(), size_t(typed.size())), typed.size());
        if (stored.isNull())
            QCOMPARE(::kill(static_cast<pid_t>(process.processId()), SIGINT), 0);
        QVERIFY(process.waitForFinished(LineMs));
        QCOMPARE(process.exitStatus(),
                 stored.isNull() ? QProcess::CrashExit : QProcess::NormalExit);

        char echoed[64] = {}; // nothing: the read finds the terminal's output empty
        QCOMPARE(::read(master, echoed, sizeof echoed), ssize_t(-1));
        termios mode{};
        QCOMPARE(::tcgetattr(terminal, &mode), 0);
        QVERIFY(mode.c_lflag & ECHO);
        QCOMPARE(ctl({"config", "get", "Server", "Password"}).out, stored + u'\n');
#endif
    }

    void watchPrintsChangesUntilSignal_data() {
        QTest::addColumn<int>("signal");
#ifdef Q_OS_UNIX
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
#endif
    }

    void watchPrintsChangesUntilSignal() {
#ifndef Q_OS_UNIX
        QSKIP("ending on a signal is a POSIX matter");
#else
        QFETCH(int, signal);
        TvSim tvsim(QStringList{});
        QVERIFY(tvsim.isReady());
        store(QStringLiteral("[Server]\nURL=%1\n").arg(tvsim.url).toUtf8());
        QProcess watch;
        startCtl(watch, {"watch", "--interval", "1"});

        // "TIME on|off TEXT"; the time carries its UTC offset.
        static const QRegularExpression time(
            QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(Z|[+-]\\d\\d:\\d\\d)$"));
        // The stamp is cut off once it is checked: an unstamped line stays whole.
        const auto next = [&] {
            const QString line = nextLine(watch).value_or("");
            return time.match(line.section(u' ', 0, 0)).hasMatch() ? line.section(u' ', 1) : line;
        };
        QCOMPARE(next(), "on サーバー:ON");
        QNetworkAccessManager manager;
        QNetworkReply* const reply = manager.get(QNetworkRequest(QUrl(tvsim.url + "/hibern.asp")));
        QVERIFY(QSignalSpy(reply, &QNetworkReply::finished).wait());
        reply->deleteLater();
        QCOMPARE(next(), "off サーバー:OFF");
        // Many more looks (an interval is 20 ms here) find nothing new and print nothing.
        QVERIFY(!nextLine(watch, 400));

        QCOMPARE(::kill(static_cast<pid_t>(watch.processId()), signal), 0);
        QVERIFY(watch.waitForFinished(LineMs));
        QCOMPARE(watch.exitStatus(), QProcess::NormalExit);
        QCOMPARE(watch.exitCode(), 0);
        QCOMPARE(watch.readAllStandardError(), QByteArray());
#endif
    }

    void wakeSendsSecureOnPacket() {
        QUdpSocket own;
        QVERIFY(own.bind(QHostAddress::LocalHost, 0));
        const Finished run =
            ctl({"wake", Mac, "--to", "127.0.0.1", "--ports", QString::number(own.localPort()),
                 "--count", "2", "--secureon", "0a-0B-fe-01-02-ff", "--json"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.json().value("datagrams").toInt(), 2);
        // 108 bytes: six 0xFF, the MAC sixteen times, then the password.
        const QByteArray expected = QByteArray(6, '\xFF') +
                                    QByteArray::fromHex("001122334455").repeated(16) +
                                    QByteArray::fromHex("0a0bfe0102ff");
        for (int n = 0; n < 2; ++n) {
            QVERIFY(own.hasPendingDatagrams() || own.waitForReadyRead(LineMs));
            QByteArray datagram(int(own.pendingDatagramSize()), '\0');
            own.readDatagram(datagram.data(), datagram.size());
            QCOMPARE(datagram, expected);
        }
    }

    void badInputWritesNothing_data() {
        QTest::addColumn<QString>("args");
        const QString wake = "wake " + Mac + " --to 127.0.0.1 ";
        QTest::newRow("MAC of five groups") << "config set Server Mac 00-11-22-33-44";
        QTest::newRow("unknown section") << "config set Servers URL http://127.0.0.1/tv";
        QTest::newRow("ftp URL") << "config set Server URL ftp://127.0.0.1/tv";
        // A read gives back 1023 bytes of UTF-8 at most; a longer value would come back cut.
        QTest::newRow("URL of 1024 bytes")
            << "config set Server URL http://127.0.0.1/" + QString(1007, u'a');
        QTest::newRow("password of 342 kana, 1026 bytes")
            << "config set Server Password " + QString(342, u'あ');
        QTest::newRow("--ports too big") << wake + "--ports 9,70000";
        QTest::newRow("--count 0") << wake + "--count 0";
        QTest::newRow("--secureon short") << wake + "--secureon 01-02-03";
        QTest::newRow("--interval 0") << "watch --interval 0";
        QTest::newRow("unknown option") << "off --force";
        QTest::newRow("--password-stdin for a URL") << "config set --password-stdin Server URL";
        QTest::newRow("--password-stdin and a value")
            << "config set --password-stdin Server Password pw";
    }

    void badInputWritesNothing() {
        QFETCH(QString, args);
        const QByteArray before =
            "; kept byte for byte\r\n[Server]\r\nURL=http://127.0.0.1:9/tv\r\n";
        store(before);

        const Finished run = ctl(args.split(u' '));
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.startsWith("pelorinctl: ") && run.err.count(u'\n') == 1,
                 qPrintable(run.err));
        QCOMPARE(stored(), before);
    }

    void unusableSettingsFileRefused() {
        // A folder in the settings file's place: every command says so instead of going on.
        QVERIFY(QDir(m_dir->path()).mkdir("setting.ini"));
        const Finished run = ctl({"status"});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains("not a regular file"), qPrintable(run.err));
    }

    void manPageRenders() {
        const QString man = QStandardPaths::findExecutable("man");
        if (man.isEmpty())
            QSKIP("man is not installed");
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("MANWIDTH", "80");
        process.setProcessEnvironment(environment);
        process.start(man, {"--warnings", "-l", CliSources + "/pelorinctl.1"});
        QVERIFY(process.waitForFinished(FinishMs));
        QCOMPARE(process.readAllStandardError(), QByteArray());
        QCOMPARE(process.exitCode(), 0);
        QVERIFY(process.readAllStandardOutput().contains("EXIT STATUS"));
    }
};

QTEST_GUILESS_MAIN(PelorinctlTest)
#include "tst_pelorinctl.moc"
