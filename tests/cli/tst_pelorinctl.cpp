// pelorinctl's commands run in this process as scripts run them: real settings files in a
// temporary folder, the simulated TV server on loopback, every wait scaled down. The machine's
// own networks are never asked for: `discover` is told that this machine has 127.0.0.0/29.
#include "cli/cli.h"
#include "common/language.h"
#include "common/timing.h"
#include "simulator.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <memory>

using namespace pelorin;

namespace {

const QString Mac = QStringLiteral("00-11-22-33-44-55");
const QString LoopbackNetwork = QStringLiteral("127.0.0.0/29");

struct Run {
    int exit = -1;
    QString out;
    QString err;
    QJsonObject json() const { return QJsonDocument::fromJson(out.toUtf8()).object(); }
};

// A simulator on loopback set up as tvsim's options would: "off", "encoding", and "NAME=VALUE"
// for wake-delay, fault, fault-page, user, password, macs (comma-separated) and mac-body.
std::unique_ptr<tvsim::Simulator> simulator(const QStringList& flags,
                                            const QHostAddress& address = QHostAddress::LocalHost,
                                            quint16 port = 0) {
    tvsim::Config config;
    config.address = address;
    config.httpPort = port;
    config.wolPorts = {0, 0};
    for (const QString& flag : flags) {
        const QString name = flag.section(u'=', 0, 0);
        const QString value = flag.section(u'=', 1);
        config.startOn = config.startOn && name != "off";
        config.encoding = config.encoding || name == "encoding";
        if (name == "wake-delay")
            config.wakeDelayMs = value.toInt();
        else if (name == "fault")
            tvsim::parseFault(value, &config.fault);
        else if (name == "fault-page")
            config.faultPage = value;
        else if (name == "user")
            config.userName = value;
        else if (name == "password")
            config.password = value;
        else if (name == "macs")
            config.macs = value.split(u',');
        else if (name == "mac-body")
            config.macBodyOverride = value;
    }
    auto started = std::make_unique<tvsim::Simulator>(config);
    return started->start() ? std::move(started) : nullptr;
}

// "key:t" for every key of an object and of the objects in it (of an array, its first one's),
// sorted; t is the type: 0 null, b bool, n number, s string, a array, o object.
QStringList keyTypes(const QJsonObject& object, const QString& prefix = {}) {
    QStringList found;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonValue value = it.value();
        const QString path = prefix + it.key();
        found.append(path + u':' + QStringLiteral("0bnsao").at(qsizetype(value.type()) % 6));
        if (value.isObject())
            found += keyTypes(value.toObject(), path + u'.');
        else if (value.isArray() && value.toArray().first().isObject())
            found += keyTypes(value.toArray().first().toObject(), path + QStringLiteral(".0."));
    }
    found.sort();
    return found;
}

// Human-readable texts are English: nothing on standard error outside ASCII, once control
// characters are escaped.
bool isAscii(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

class PelorinctlTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;

    QString settingsPath() const { return m_dir->filePath("setting.ini"); }

    // Runs one command line to its end, with `input` as its whole standard input.
    Run ctl(const QStringList& args, const QByteArray& input = {}) const {
        Run run;
        QTextStream out(&run.out);
        QTextStream err(&run.err);
        QBuffer in;
        in.setData(input);
        in.open(QIODevice::ReadOnly);
        cli::RunInput system;
        system.input = &in;
        system.localNetworks = [] { return QList{*cli::parseIpv4Network(LoopbackNetwork)}; };
        run.exit = cli::run(QStringList{"--settings", settingsPath()} + args, out, err, system);
        out.flush();
        err.flush();
        return run;
    }

    void store(const QByteArray& text) const {
        QFile file(settingsPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QByteArray stored() const {
        QFile file(settingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // "%url", "%base" (the URL without its path) and "%wol" (the simulator's UDP ports) in
    // `args` replaced with the simulator's.
    static QStringList withSimulator(QStringList args, const tvsim::Simulator& sim) {
        const QString ports =
            QStringLiteral("%1,%2").arg(sim.wolPorts().at(0)).arg(sim.wolPorts().at(1));
        for (QString& arg : args)
            arg.replace("%url", sim.url())
                .replace("%base", sim.url().chopped(3))
                .replace("%wol", ports)
                .replace("%port", QString::number(sim.httpPort()));
        return args;
    }

private Q_SLOTS:
    void initTestCase() { pelorin::installTranslations(); } // the user's language: LANG

    void init() {
        timing::setScale(0.01);
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // One vocabulary for every command's JSON: the same key for the same thing, an "error"
    // (null when all went well) and the "exit" status in every result, and a mistake as
    // {"error": ..., "exit": N}.
    void jsonVocabulary_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exit");
        QTest::addColumn<QString>("keys");
        const QString report = "url:s status:s server:s tries:n elapsed:n outcome:s error:0 exit:n";
        QTest::newRow("status") << QStringList{"status"} << 0
                                << "url:s status:s server:s error:0 exit:n";
        QTest::newRow("on") << QStringList{"on", "--ports", "%wol"} << 0
                            << report + " mac:s wake:o wake.sent:b wake.destination:s "
                                        "wake.datagrams:n wake.error:0";
        QTest::newRow("off") << QStringList{"off"} << 0 << report + " hibernate_request:s";
        QTest::newRow("macs") << QStringList{"macs"} << 0 << "url:s macs:a error:0 exit:n";
        QTest::newRow("wake") << QStringList{"wake", "--to", "127.0.0.1", "--ports", "%wol"} << 0
                              << "mac:s destination:s datagrams:n sent:b secure_on:b error:0 "
                                 "exit:n";
        // Half a second to answer at the test's time scale.
        QTest::newRow("discover") << QStringList{"discover", "127.0.0.1/32", "--port",
                                                 "%port",    "--timeout",    "50000"}
                                  << 0
                                  << "networks:a servers:a servers.0.address:s servers.0.url:s "
                                     "servers.0.macs:a saved:0 error:0 exit:n";
        QTest::newRow("discover without a network")
            << QStringList{"discover"} << 2 << "suggestions:a error:s exit:n";
        QTest::newRow("config get") << QStringList{"config", "get", "Server", "URL"} << 0
                                    << "section:s key:s value:s error:0 exit:n";
        QTest::newRow("config set") << QStringList{"config", "set", "Form", "Show", "1"} << 0
                                    << "section:s key:s changed:b error:0 exit:n";
        QTest::newRow("config list") << QStringList{"config", "list"} << 0
                                     << "file:s settings:a settings.0.section:s settings.0.key:s "
                                        "settings.0.value:s error:0 exit:n";
        QTest::newRow("version") << QStringList{"--version"} << 0 << "version:s error:0 exit:n";
        QTest::newRow("mistake") << QStringList{"stauts"} << 2 << "error:s exit:n";
        QTest::newRow("refused page") << QStringList{"status", "%base/elsewhere"} << 3
                                      << "url:s status:s server:s error:0 exit:n";
    }

    void jsonVocabulary() {
        QFETCH(QStringList, args);
        QFETCH(int, exit);
        QFETCH(QString, keys);
        const auto sim = simulator({});
        QVERIFY(sim);
        store(QStringLiteral("[Server]\nURL=%1\nMac-1=%2\n").arg(sim->url(), Mac).toUtf8());

        const Run run = ctl(QStringList{"--json"} + withSimulator(args, *sim));
        QCOMPARE(run.exit, exit);
        QCOMPARE(run.out.count(u'\n'), 1);
        QStringList expected = keys.split(u' ');
        expected.sort();
        QCOMPARE(keyTypes(run.json()), expected);
        QCOMPARE(run.json().value("exit").toInt(), exit);
        QVERIFY2(isAscii(run.err), qPrintable(run.err));
    }

    // A mistake writes nothing and prints no result: one line on standard error (and a hint
    // where the way the command is used was wrong), and with --json the same as an error object.
    void mistakesWriteNothing_data() {
        QTest::addColumn<QString>("args");
        QTest::addColumn<QString>("said");
        const QString wake = "wake " + Mac + " --to 127.0.0.1 ";
        QTest::newRow("MAC of five groups") << "config set Server Mac 00-11-22-33-44"
                                            << "not a MAC address";
        QTest::newRow("unknown section") << "config set Servers URL http://127.0.0.1/tv"
                                         << "unknown section Servers";
        QTest::newRow("ftp URL") << "config set Server URL ftp://127.0.0.1/tv"
                                 << "not an http:// or https:// address";
        // A read gives back 1023 bytes of UTF-8 at most; a longer value would come back cut.
        QTest::newRow("URL of 1024 bytes")
            << "config set Server URL http://127.0.0.1/" + QString(1007, u'a') << "1023 bytes";
        QTest::newRow("password of 342 kana, 1026 bytes")
            << "config set Server Password " + QString(342, u'あ') << "1023 bytes";
        QTest::newRow("--ports too big") << wake + "--ports 9,70000"
                                         << "ports are numbers";
        QTest::newRow("--count 0") << wake + "--count 0"
                                   << "--count is a number";
        QTest::newRow("--secureon short") << wake + "--secureon 01-02-03"
                                          << "SecureOn";
        QTest::newRow("--interval 0") << "watch --interval 0"
                                      << "--interval is a number";
        QTest::newRow("unknown option") << "off --force"
                                        << "unknown option '--force' for off";
        QTest::newRow("--password-stdin for a URL") << "config set --password-stdin Server URL"
                                                    << "--password-stdin is for";
        QTest::newRow("--password-stdin and a value")
            << "config set --password-stdin Server Password pw"
            << "--password-stdin goes with";
        QTest::newRow("--show-secrets for get") << "config get Server URL --show-secrets"
                                                << "--show-secrets goes with";
        QTest::newRow("no command") << "--quiet"
                                    << "no command given";
        QTest::newRow("--settings without a file") << "--settings"
                                                   << "--settings needs";
        QTest::newRow("network too large") << "discover 127.0.0.0/21"
                                           << "2048 addresses; a network to scan is at most a /22";
        QTest::newRow("not a network") << "discover 127.0.0.1/33"
                                       << "not an IPv4 network";
        QTest::newRow("--port 0") << "discover " + LoopbackNetwork + " --port 0"
                                  << "--port is";
        QTest::newRow("--save 0") << "discover " + LoopbackNetwork + " --save 0"
                                  << "--save is";
        QTest::newRow("--path without /") << "discover " + LoopbackNetwork + " --path tv"
                                          << "--path is";
    }

    void mistakesWriteNothing() {
        QFETCH(QString, args);
        QFETCH(QString, said);
        const QByteArray before =
            "; kept byte for byte\r\n[Server]\r\nURL=http://127.0.0.1:9/tv\r\n";
        store(before);
        const QStringList words = args.split(u' ');

        const Run text = ctl(words);
        QCOMPARE(text.exit, 2);
        QCOMPARE(text.out, QString());
        QVERIFY2(text.err.startsWith("pelorinctl: ") && text.err.contains(said),
                 qPrintable(text.err));
        QVERIFY2(text.err.count(u'\n') <= 2 || said == "no command given", qPrintable(text.err));

        const Run json = ctl(QStringList{"--json"} + words);
        QCOMPARE(json.exit, 2);
        QCOMPARE(json.json().keys(), QStringList({"error", "exit"}));
        QVERIFY2(json.json().value("error").toString().contains(said), qPrintable(json.out));
        QCOMPARE(json.json().value("exit").toInt(), 2);
        QCOMPARE(stored(), before);
    }

    // A mistyped name is answered with the names it may have meant, not with the whole usage.
    void suggestions_data() {
        QTest::addColumn<QString>("args");
        QTest::addColumn<QString>("said");
        const QString see = "\nSee 'pelorinctl help'.\n";
        QTest::newRow("command") << "stauts"
                                 << "pelorinctl: unknown command 'stauts'; did you mean 'status'?" +
                                        see;
        QTest::newRow("two commands") << "of"
                                      << "pelorinctl: unknown command 'of'; did you mean 'on' or "
                                         "'off'?" +
                                             see;
        QTest::newRow("beginning of a command")
            << "conf"
            << "pelorinctl: unknown command 'conf'; did you mean 'config'?" + see;
        QTest::newRow("nothing close") << "xyzzy"
                                       << "pelorinctl: unknown command 'xyzzy'" + see;
        QTest::newRow("help for a mistyped command")
            << "help stauts"
            << "pelorinctl: unknown command 'stauts'; did you mean 'status'?" + see;
        QTest::newRow("option before the command")
            << "--jsn status"
            << "pelorinctl: unknown option '--jsn'; did you mean '--json'?" + see;
        QTest::newRow("command's option")
            << "status --quite"
            << "pelorinctl: unknown option '--quite' for status; did you mean '--quiet'?\n"
               "See 'pelorinctl help status'.\n";
        QTest::newRow("letter case of an option")
            << "wake --secureOn 01-02-03-04-05-06"
            << "pelorinctl: unknown option '--secureOn' for wake; did you mean '--secureon'?\n"
               "See 'pelorinctl help wake'.\n";
        QTest::newRow("config action")
            << "config lst"
            << "pelorinctl: unknown config action 'lst' (actions are get, set and list); did you "
               "mean 'list'?\nSee 'pelorinctl help config'.\n";
        QTest::newRow("section") << "config get Servr URL"
                                 << "pelorinctl: unknown section Servr (sections are Pos, Form "
                                    "and Server); did you mean 'Server'?\n";
    }

    void suggestions() {
        QFETCH(QString, args);
        QFETCH(QString, said);
        const Run run = ctl(args.split(u' '));
        QCOMPARE(run.exit, 2);
        QCOMPARE(run.err, said);
    }

    // Help is asked for in two ways and goes to standard output.
    void helpAndVersion_data() {
        QTest::addColumn<QString>("args");
        QTest::addColumn<QString>("begins");
        QTest::newRow("help") << "help"
                              << "Usage: pelorinctl [--settings FILE]";
        QTest::newRow("help COMMAND") << "help wake"
                                      << "Usage: pelorinctl wake [options]";
        QTest::newRow("COMMAND --help") << "config --help"
                                        << "Usage: pelorinctl config [options]";
        QTest::newRow("-V") << "-V"
                            << "pelorinctl 1.";
    }

    void helpAndVersion() {
        QFETCH(QString, args);
        QFETCH(QString, begins);
        const Run run = ctl(args.split(u' '));
        QCOMPARE(run.exit, 0);
        QVERIFY2(run.out.startsWith(begins), qPrintable(run.out));
        QCOMPARE(run.err, QString());
    }

    // The password is shown only when it is asked for by name or secrets are asked for.
    void passwordHiddenInLists_data() {
        QTest::addColumn<QString>("args");
        QTest::addColumn<QString>("shown");
        QTest::newRow("list") << "config list"
                              << "Password=********\n";
        QTest::newRow("list, JSON") << "config list --json"
                                    << R"("value":"********")";
        QTest::newRow("list --show-secrets") << "config list --show-secrets"
                                             << "Password=s3cret\n";
        QTest::newRow("list --show-secrets, JSON") << "config list --show-secrets --json"
                                                   << R"("value":"s3cret")";
        QTest::newRow("get") << "config get Server Password"
                             << "s3cret\n";
    }

    void passwordHiddenInLists() {
        QFETCH(QString, args);
        QFETCH(QString, shown);
        store("[Server]\nUserName=me\nPassword=s3cret\n");
        const Run run = ctl(args.split(u' '));
        QCOMPARE(run.exit, 0);
        QVERIFY2(run.out.contains(shown), qPrintable(run.out));
        QCOMPARE(run.out.contains("s3cret"), shown.contains("s3cret"));
    }

    // What status, on and off print, in words and in JSON, and the exit status they end with.
    void stateCommands_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("sim");
        QTest::addColumn<int>("exit");
        QTest::addColumn<QString>("state");   // the status word printed
        QTest::addColumn<QString>("server");  // as the JSON report has it
        QTest::addColumn<QString>("outcome"); // of on and off
        QTest::addColumn<QString>("said");    // on standard error
        const QStringList status{"status"};
        QTest::newRow("on") << status << QStringList{} << 0 << "ON"
                            << "on"
                            << ""
                            << "Server: ON";
        QTest::newRow("asleep") << status << QStringList{"off"} << 1 << "OFF"
                                << "off"
                                << ""
                                << "Server: OFF";
        QTest::newRow("refused") << status << QStringList{"user=u", "password=p"} << 3
                                 << "PasswordRequired"
                                 << "unknown"
                                 << ""
                                 << "Login failed";
        QTest::newRow("no such page")
            << QStringList{"status", "%base/elsewhere"} << QStringList{} << 3 << "WrongURL"
            << "unknown"
            << ""
            << "Wrong URL";
        QTest::newRow("strange page")
            << status << QStringList{"fault=garbage"} << 3 << "BadConfigulation"
            << "unknown"
            << ""
            << "unknown";
        QTest::newRow("on wakes") << QStringList{"on", "--ports", "%wol"}
                                  << QStringList{"off", "wake-delay=150"} << 0 << "ON"
                                  << "on"
                                  << "ServerOn"
                                  << "Sending command...";
        QTest::newRow("off hibernates") << QStringList{"off"} << QStringList{} << 0 << "OFF"
                                        << "off"
                                        << "ServerOff"
                                        << "Server: OFF";
        QTest::newRow("off while encoding")
            << QStringList{"off"} << QStringList{"encoding"} << 1 << "ON"
            << "on"
            << "StillOn"
            << "encoder";
        // Nobody answered the hibernate request: the server's state is looked at once more.
        QTest::newRow("off unanswered, still on")
            << QStringList{"off"} << QStringList{"fault=hang", "fault-page=hibern.asp"} << 1 << "ON"
            << "on"
            << "NoAnswer"
            << "server reads ON";
        QTest::newRow("off unanswered, asleep")
            << QStringList{"off"} << QStringList{"off"} << 0 << "OFF"
            << "off"
            << "NoAnswer"
            << "may already be hibernating";
    }

    void stateCommands() {
        QFETCH(QStringList, args);
        QFETCH(QStringList, sim);
        QFETCH(int, exit);
        QFETCH(QString, state);
        QFETCH(QString, server);
        QFETCH(QString, outcome);
        QFETCH(QString, said);
        // Once in words, once in JSON, each time against a server in its first state.
        for (const bool json : {false, true}) {
            const auto tv = simulator(sim);
            QVERIFY(tv);
            // The URL's host is 127.0.0.1, so the magic packet goes there and nowhere else.
            store(QStringLiteral("[Server]\nURL=%1\nMac-1=%2\n").arg(tv->url(), Mac).toUtf8());
            const Run run = ctl(QStringList(json ? "--json" : "--") + withSimulator(args, *tv));
            QCOMPARE(run.exit, exit);
            if (json) {
                QCOMPARE(run.json().value("status").toString(), state);
                QCOMPARE(run.json().value("server").toString(), server);
                QCOMPARE(run.json().value("outcome").toString(), outcome);
            } else {
                QCOMPARE(run.out, state + u'\n');
                QVERIFY2(run.err.contains(said) && isAscii(run.err), qPrintable(run.err));
            }
            // Three rounds to both ports from ON; nothing otherwise.
            QTRY_COMPARE(tv->datagrams().size(), args.constFirst() == "on" ? 6 : 0);
        }
    }

    // The addresses are stored only when the whole list can be: otherwise the old ones stay.
    void macsKeepOnlyAUsableList_data() {
        QTest::addColumn<QStringList>("sim");
        QTest::addColumn<int>("exit");
        QTest::addColumn<QStringList>("macs"); // as reported, when stored
        QTest::addColumn<QString>("said");
        QTest::newRow("two adapters")
            << QStringList{"macs=00:11:22:33:44:55,66:77:88:99:AA:BB"} << 0
            << QStringList{"00:11:22:33:44:55", "66:77:88:99:AA:BB"} << "";
        QTest::newRow("separators only")
            << QStringList{"mac-body=|||"} << 1 << QStringList{} << "no usable MAC address";
        QTest::newRow("line break in an item") << QStringList{"mac-body=LAN:00:11:22:33:44:55\r\n|"}
                                               << 1 << QStringList{} << "no usable MAC address";
        // Refused at once, yet it is the time-out that says how long an answer was waited for.
        QTest::newRow("server stopped") << QStringList{"off"} << 1 << QStringList{}
                                        << "no answer from %url/GetMacAddr.asp within 0.1 s";
    }

    void macsKeepOnlyAUsableList() {
        QFETCH(QStringList, sim);
        QFETCH(int, exit);
        QFETCH(QStringList, macs);
        QFETCH(QString, said);
        const auto tv = simulator(sim);
        QVERIFY(tv);
        const QByteArray before =
            QStringLiteral("[Server]\r\nURL=%1\r\nMac-1=%2\r\n").arg(tv->url(), Mac).toUtf8();
        store(before);

        const Run run = ctl({"macs", "--json"});
        QCOMPARE(run.exit, exit);
        QCOMPARE(run.json().value("macs").toVariant().toStringList(), macs);
        QVERIFY2(run.err.contains(withSimulator({said}, *tv).constFirst()) && isAscii(run.err),
                 qPrintable(run.err));
        if (exit != 0)
            QCOMPARE(stored(), before);
    }

    // Text from the settings file or the server never reaches the terminal raw: control
    // characters come out escaped, in results and in errors alike.
    void shownTextIsSafe_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QStringList>("sim"); // a simulator's flags; its URL is then stored
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("shown"); // on standard output or error
        const QStringList none;
        QTest::newRow("clear screen")
            << QByteArray("[Server]\nAddress=\x1b[2Jx\n") << none
            << QStringList{"config", "get", "Server", "Address"} << R"(\x1B[2Jx)";
        QTest::newRow("window title")
            << QByteArray("[Server]\nUserName=\x1b]0;pwned\a\n") << none
            << QStringList{"config", "get", "server", "username"} << R"(\x1B]0;pwned\x07)";
        QTest::newRow("C1, DEL and tab in a list")
            << QByteArray("[Server]\nAddress=a\u009B2J\x7f\tb\n") << none
            << QStringList{"config", "list"} << R"(Address=a\u009B2J\x7F\x09b)";
        QTest::newRow("names in a list")
            << QByteArray("[Se\x1brver]\nK\u0085=v\n") << none << QStringList{"config", "list"}
            << R"([Se\x1Brver])"
               "\n"
               R"(K\u0085=v)";
        QTest::newRow("JSON") << QByteArray("[Server]\nAddress=a\u009B\x7f\x1b\n") << none
                              << QStringList{"--json", "config", "get", "Server", "Address"}
                              << R"("a\u009b\u007f\u001b")";
        QTest::newRow("stored URL in an error")
            << QByteArray("[Server]\nURL=http://\x1b]0;x\a/tv\n") << none << QStringList{"status"}
            << R"(http://\x1B]0;x\x07/tv)";
        QTest::newRow("MAC list") << QByteArray()
                                  << QStringList{"mac-body=A:00:11:22:33:44:55|B:\x1b]0;x\a|"}
                                  << QStringList{"macs"} << R"(\x1B]0;x\x07)";
        QTest::newRow("server's answer in an error")
            << QByteArray() << QStringList{"mac-body=\x1b[2J|"} << QStringList{"macs"}
            << R"(\x1B[2J|)";
        // A password in a URL never shows: not in results, not in JSON, not in errors.
        const QByteArray withPassword = "[Server]\nURL=http://me:s3cret@127.0.0.1:9/tv\n";
        const QString masked = "http://me:********@127.0.0.1:9/tv";
        QTest::newRow("URL password, get")
            << withPassword << none << QStringList{"config", "get", "Server", "URL"} << masked;
        QTest::newRow("URL password, list")
            << withPassword << none << QStringList{"config", "list", "--show-secrets", "--json"}
            << masked;
        QTest::newRow("URL password, status")
            << withPassword << none << QStringList{"status", "--json"} << masked;
        QTest::newRow("URL password, error")
            << QByteArray() << none
            << QStringList{"config", "set", "Server", "List-2", "http://me:s3cret/@tv:99999/tv"}
            << "http://me:********@tv:99999/tv";
    }

    void shownTextIsSafe() {
        QFETCH(QByteArray, settings);
        QFETCH(QStringList, sim);
        QFETCH(QStringList, args);
        QFETCH(QString, shown);
        std::unique_ptr<tvsim::Simulator> tv;
        if (!sim.isEmpty()) {
            tv = simulator(sim);
            QVERIFY(tv);
            settings = "[Server]\nURL=" + tv->url().toUtf8() + '\n';
        }
        store(settings);

        const Run run = ctl(args);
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
        const Run run = ctl(args.split(u' '), input);
        QCOMPARE(run.exit, exit);
        QCOMPARE(run.out, QString());
        QCOMPARE(ctl({"config", "get", "Server", "Password"}).out, stored + u'\n');
    }

    void wakeSendsSecureOnPacket() {
        QUdpSocket own;
        QVERIFY(own.bind(QHostAddress::LocalHost, 0));
        const Run run =
            ctl({"wake", Mac, "--to", "127.0.0.1", "--ports", QString::number(own.localPort()),
                 "--count", "2", "--secureon", "0a-0B-fe-01-02-ff"});
        QCOMPARE(run.exit, 0);
        QCOMPARE(run.out, "sent 2 magic packets for " + Mac + " to 127.0.0.1\n");
        // 108 bytes: six 0xFF, the MAC sixteen times, then the password.
        const QByteArray expected = QByteArray(6, '\xFF') +
                                    QByteArray::fromHex("001122334455").repeated(16) +
                                    QByteArray::fromHex("0a0bfe0102ff");
        for (int n = 0; n < 2; ++n) {
            QVERIFY(own.hasPendingDatagrams() || own.waitForReadyRead(5000));
            QByteArray datagram(int(own.pendingDatagramSize()), '\0');
            own.readDatagram(datagram.data(), datagram.size());
            QCOMPARE(datagram, expected);
        }
    }

    // Servers on 127.0.0.2, .3 and .5 of one port; beside them a server that never answers,
    // a web page that is not the server's, and an address where nothing listens.
    void discoverFindsServersOnLoopback_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exit");
        QTest::addColumn<QString>("listed");
        QTest::addColumn<int>("saved"); // the server stored, counted from 1; 0 for none
        const QString servers = "1 127.0.0.2 http://127.0.0.2:%port/tv 00:11:22:33:44:55\n"
                                "2 127.0.0.3 http://127.0.0.3:%port/tv 66:77:88:99:AA:BB "
                                "00:11:22:33:44:66\n"
                                "3 127.0.0.5 http://127.0.0.5:%port/tv 00:11:22:33:44:77\n";
        QTest::newRow("list") << QStringList{LoopbackNetwork} << 0 << servers << 0;
        QTest::newRow("--save 2") << QStringList{LoopbackNetwork, "--save", "2"} << 0 << servers
                                  << 2;
        QTest::newRow("--save beyond the list")
            << QStringList{LoopbackNetwork, "--save", "4"} << 2 << servers << 0;
        QTest::newRow("another path")
            << QStringList{LoopbackNetwork, "--path", "/other"} << 1 << "" << 0;
        QTest::newRow("one address") << QStringList{"127.0.0.5"} << 0
                                     << "1 127.0.0.5 http://127.0.0.5:%port/tv 00:11:22:33:44:77\n"
                                     << 0;
        // Without a network only suggestions are printed (this machine's, as the test tells
        // the command), and nothing is asked.
        QTest::newRow("no network") << QStringList{} << 2 << LoopbackNetwork + "\n" << 0;
    }

    void discoverFindsServersOnLoopback() {
        QFETCH(QStringList, args);
        QFETCH(int, exit);
        QFETCH(QString, listed);
        QFETCH(int, saved);
        timing::setScale(1);
        std::vector<std::unique_ptr<tvsim::Simulator>> sims;
        QTcpSocket reserved; // nothing may listen on 127.0.0.1 meanwhile
        quint16 port = 0;
        for (int attempt = 0; attempt < 20 && sims.size() < 5; ++attempt) {
            sims.clear();
            reserved.abort();
            sims.push_back(simulator({"macs=00:11:22:33:44:55"}, QHostAddress("127.0.0.2")));
            port = sims.back() ? sims.back()->httpPort() : 0;
            if (!port ||
                !reserved.bind(QHostAddress::LocalHost, port, QAbstractSocket::DontShareAddress))
                continue;
            sims.push_back(simulator({"macs=66:77:88:99:AA:BB,00:11:22:33:44:66"},
                                     QHostAddress("127.0.0.3"), port));
            sims.push_back(simulator({"fault=hang"}, QHostAddress("127.0.0.4"), port));
            sims.push_back(simulator({"macs=00:11:22:33:44:77"}, QHostAddress("127.0.0.5"), port));
            sims.push_back(simulator({"fault=garbage"}, QHostAddress("127.0.0.6"), port));
            if (std::any_of(sims.cbegin(), sims.cend(), [](const auto& sim) { return !sim; }))
                sims.resize(1);
        }
        QCOMPARE(sims.size(), size_t(5));
        const QByteArray before = "[Server]\nURL=http://127.0.0.9/tv\nUserName=me\nMac-3=x\n";
        store(before);

        const Run run = ctl(
            QStringList{"discover", "--port", QString::number(port), "--timeout", "300"} + args);
        QCOMPARE(run.exit, exit);
        QCOMPARE(run.out, QString(listed).replace("%port", QString::number(port)));
        if (args.isEmpty()) {
            for (const auto& sim : sims)
                QCOMPARE(sim->requests().size(), 0);
        }
        if (!saved) {
            QCOMPARE(stored(), before);
            return;
        }
        // As the settings dialog's OK and the start-up after it store a server.
        const QString url = QStringLiteral("http://127.0.0.3:%1/tv").arg(port);
        const auto value = [this](const char* key) {
            return ctl({"config", "get", "Server", key}).out.chopped(1);
        };
        QCOMPARE(value("URL"), url);
        QCOMPARE(value("List-1"), url);
        QCOMPARE(value("Mac-1"), "66:77:88:99:AA:BB");
        QCOMPARE(value("Mac-2"), "00:11:22:33:44:66");
        QCOMPARE(value("Mac-3"), QString());
        QCOMPARE(value("UserName"), "me");
    }

    void unusableSettingsFileRefused() {
        // A folder in the settings file's place: every command says so instead of going on.
        QVERIFY(QDir(m_dir->path()).mkdir("setting.ini"));
        const Run run = ctl({"status"});
        QCOMPARE(run.exit, 2);
        QVERIFY2(run.err.contains("not a regular file"), qPrintable(run.err));
    }
};

QTEST_GUILESS_MAIN(PelorinctlTest)
#include "tst_pelorinctl.moc"
