// pelorinctl's commands in this process against real settings files and simulators on loopback.
#include "cli/cli.h"
#include "cli/pagescan.h"
#include "common/language.h"
#include "common/timing.h"
#include "simulator.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace pelorin;
using namespace Qt::StringLiterals;

namespace {

const QString Mac = QStringLiteral("00-11-22-33-44-55");
const QString LoopbackNetwork = QStringLiteral("127.0.0.0/29");

// A simulator from words like tvsim's options: "off", "encoding", NAME=VALUE.
std::unique_ptr<tvsim::Simulator> simulator(const QString& flags,
                                            const QHostAddress& address = QHostAddress::LocalHost,
                                            quint16 port = 0) {
    tvsim::Config config;
    config.address = address;
    config.httpPort = port;
    config.wolPorts = {0, 0};
    for (const QString& flag : flags.split(u' ', Qt::SkipEmptyParts)) {
        const QString name = flag.section(u'=', 0, 0);
        const QString value = flag.section(u'=', 1);
        config.startOn = config.startOn && name != "off";
        config.encoding = config.encoding || name == "encoding";
        config.wakeDelayMs = name == "wake-delay" ? value.toInt() : config.wakeDelayMs;
        config.faultPage = name == "fault-page" ? value : config.faultPage;
        config.macs = name == "macs" ? value.split(u',') : config.macs;
        config.macBodyOverride = name == "mac-body" ? value : config.macBodyOverride;
        if (name == "fault")
            tvsim::parseFault(value, &config.fault);
    }
    auto started = std::make_unique<tvsim::Simulator>(config);
    return started->start() ? std::move(started) : nullptr;
}

// One simulator; or for "lan", servers on 127.0.0.2, .3 and .5 of one port beside one that never
// answers, a page that is not the server's, and 127.0.0.1 where nothing listens meanwhile.
std::vector<std::unique_ptr<tvsim::Simulator>> simulators(const QString& flags,
                                                          QTcpSocket& reserved) {
    std::vector<std::unique_ptr<tvsim::Simulator>> sims;
    if (!flags.isEmpty() && flags != "lan")
        sims.push_back(simulator(flags));
    for (int attempt = 0; flags == "lan" && attempt < 20 && sims.size() < 5; ++attempt) {
        sims.clear();
        reserved.abort();
        sims.push_back(simulator("macs=00:11:22:33:44:55", QHostAddress("127.0.0.2")));
        const quint16 port = sims.back() ? sims.back()->httpPort() : 0;
        if (!port ||
            !reserved.bind(QHostAddress::LocalHost, port, QAbstractSocket::DontShareAddress))
            continue;
        for (const QString other : {"macs=66:77:88:99:AA:BB,00:11:22:33:44:66", "fault=hang",
                                    "macs=00:11:22:33:44:77", "fault=garbage"})
            sims.push_back(simulator(other, QHostAddress(quint32(0x7F000002 + sims.size())), port));
        if (std::any_of(sims.cbegin(), sims.cend(), [](const auto& sim) { return !sim; }))
            sims.resize(1);
    }
    return sims;
}

const QByteArray Kept = "; kept byte for byte\r\n[Server]\r\nURL=http://127.0.0.1:9/tv\r\n";

// One command line against a settings file (and a simulator when `sim` is not empty).
struct Case {
    const char* name;
    QString args; // "%url", "%base" (without the path), "%port" and "%wol" are the simulator's
    int exit;
    QString out;                // on standard output; empty: nothing there
    QString err;                // on standard error
    QString sim = {};           // simulator flags, "on" for a plain one; its URL replaces Kept
    QByteArray settings = Kept; // "/": a folder in the file's place
    QByteArray file = {}; // in the settings file afterwards; empty: the file is left as it was
    QByteArray input = {};
};

const QByteArray Secret = "[Server]\nUserName=me\nPassword=s3cret\n";
const QByteArray UrlSecret = "[Server]\nURL=http://me:s3cret@127.0.0.1:9/tv\n";
const QString Wake = "wake " + Mac + " --to 127.0.0.1 ";
const QString See = "\nSee 'pelorinctl help'.\n";
const QString Masked = "http://me:********@127.0.0.1:9/tv";
const QString Discover = "discover --port %port --timeout 30000 " + LoopbackNetwork;
const QString Servers =
    "1 127.0.0.2 http://127.0.0.2:%port/tv 00:11:22:33:44:55\n"
    "2 127.0.0.3 http://127.0.0.3:%port/tv 66:77:88:99:AA:BB 00:11:22:33:44:66\n"
    "3 127.0.0.5 http://127.0.0.5:%port/tv 00:11:22:33:44:77\n";
const QByteArray Lan = "[Server]\r\nURL=http://127.0.0.9/tv\r\nUserName=me\r\nMac-3=x\r\n";
const QString Stdin = "config set --password-stdin Server Password";

const Case Cases[] = {
    // Mistakes write nothing and print no result.
    {"five groups MAC", "config set Server Mac 00-11-22-33-44", 2, "", "not a MAC"},
    {"ftp URL", "config set Server URL ftp://127.0.0.1/tv", 2, "", "not an http://"},
    {"line break", "config set Server URL a\nb", 2, "", "a value cannot contain line breaks\n"},
    // A read gives back 1023 bytes at most.
    {"password of 1026 bytes", "config set Server Password " + QString(342, u'あ'), 2, "",
     "1023 bytes"},
    {"--ports 0", Wake + "--ports 0", 2, "", "ports are numbers"},
    {"--ports 65536", Wake + "--ports 9,65536", 2, "", "ports are numbers"},
    {"--ports 1,65535", Wake + "--ports 1,65535", 0, "magic packets for", ""},
    {"--secureon short", Wake + "--secureon 01-02-03", 2, "", "SecureOn"},
    {"--interval 0", "watch --interval 0", 2, "", "--interval is a number"},
    {"stdin for a URL", "config set --password-stdin Server URL", 2, "", "--password-stdin is for"},
    {"no command", "--quiet", 2, "", "no command given"},
    {"network too large", "discover 127.0.0.0/21", 2, "", "at most a /22"},
    {"settings file is a folder", "status", 2, "", "not a regular file", "", "/"},
    // A mistyped name is answered with the names it may have meant, not with the whole usage.
    {"command", "stauts", 2, "", "unknown command 'stauts'; did you mean 'status'?" + See},
    {"two commands", "of", 2, "", "'of'; did you mean 'on' or 'off'?" + See},
    {"--help", "config --help", 0, "Usage: pelorinctl config [options]", ""},
    // The password shows only when asked for by name or with --show-secrets.
    {"list", "config list", 0, "Password=********\n", "", "", Secret},
    {"--show-secrets", "config list --show-secrets", 0, "Password=s3cret\n", "", "", Secret},
    {"get password", "config get Server Password", 0, "s3cret\n", "", "", Secret},
    // Text from the file or the server never reaches the terminal raw, nor a URL's password.
    {"names and values", "config list", 0, "[Se\\x1Brver]\nK\\u0085=a\\u009B2J\\x7F\\x09b", "", "",
     "[Se\x1brver]\nK\u0085=a\u009B2J\x7f\tb\n"},
    {"JSON", "--json config get Server Address", 0, R"("a\u009b\u007f\u001b")", "", "",
     "[Server]\nAddress=a\u009B\x7f\x1b\n"},
    {"MAC list", "macs", 0, R"(\x1B]0;x\x07)", "", "mac-body=A:00:11:22:33:44:55|B:\x1b]0;x\a|",
     Kept, "Mac-1=00:11:22:33:44:55\r\n"},
    {"answer in an error", "macs", 1, "", R"(\x1B[2J|)", "mac-body=\x1b[2J|"},
    {"URL password, get", "config get Server URL", 0, Masked, "", "", UrlSecret},
    {"URL password, status", "status --json", 1, Masked, "", "", UrlSecret},
    // A password from standard input: one line without its line break.
    {"--password-stdin", Stdin, 0, "", "", "", Kept, "Password=pa ss\r\n", "pa ss\n"},
    {"dash, from a pipe", "config set server password -", 0, "", "", "", Kept, "Password=pw\r\n",
     "pw\r\nnext\n"},
    {"no input", Stdin, 2, "", "no password"},
    // The MAC addresses are stored only when the whole list can be.
    {"two adapters", "macs", 0, "00:11:22:33:44:55\n66:77:88:99:AA:BB\n", "",
     "macs=00:11:22:33:44:55,66:77:88:99:AA:BB", Kept, "Mac-1=00:11:22:33:44:55\r\nMac-2=66:77"},
    {"separators only", "macs", 1, "", "no usable MAC address", "mac-body=|||"},
    // Refused at once, yet it is the time-out that says how long an answer was waited for.
    {"server stopped", "macs", 1, "", "from %url/GetMacAddr.asp within 0.1 s", "off"},
    {"on", "status", 0, "ON\n", "Server: ON", "on"},
    {"asleep", "status", 1, "OFF\n", "Server: OFF", "off"},
    {"no such page", "status %base/elsewhere", 3, "WrongURL\n", "Wrong URL", "on"},
    {"on wakes, JSON", "--json on --ports %wol", 0,
     R"({"elapsed":N,"error":null,"exit":0,"mac":"00-11-22-33-44-55","outcome":"ServerOn",)"
     R"("server":"on","status":"ON","tries":N,"url":"%url","wake":{"datagrams":6,)"
     R"("destination":"127.0.0.1","error":null,"sent":true}})",
     "", "off wake-delay=150"},
    {"off, JSON", "--json off", 0,
     R"({"elapsed":N,"error":null,"exit":0,"hibernate_request":"answered","outcome":"ServerOff",)"
     R"("server":"off","status":"OFF","tries":N,"url":"%url"})",
     "", "on"},
    {"off while encoding", "off", 1, "ON\n", "encoder", "encoding"},
    // Nobody answered the hibernate request: the server's state is looked at once more.
    {"off unanswered, on", "off", 1, "ON\n", "server reads ON", "fault=hang fault-page=hibern.asp"},
    {"off unanswered, asleep", "--json off", 0,
     R"("hibernate_request":"unanswered","outcome":"NoAnswer","server":"off","status":"OFF")", "",
     "off"},
    // Every command's JSON: the same key for the same thing, "error" null when all went well.
    {"wake, JSON", "--json wake --to 127.0.0.1 --ports %wol", 0,
     R"({"datagrams":6,"destination":"127.0.0.1","error":null,"exit":0,)"
     R"("mac":"00-11-22-33-44-55","secure_on":false,"sent":true})",
     "", "on"},
    {"discover, JSON", "--json discover 127.0.0.1/32 --port %port --timeout 50000", 0,
     R"({"error":null,"exit":0,"networks":["127.0.0.1/32"],"saved":null,"servers":[{)"
     R"("address":"127.0.0.1","macs":["00:11:22:33:44:55"],"url":"%url"}]})",
     "", "on"},
    {"mistake, JSON", "--json stauts", 2,
     R"({"error":"unknown command 'stauts'; did you mean 'status'?","exit":2})", ""},
    {"SecureOn", Wake + "--ports %wol --count 2 --secureon 0a-0B-fe-01-02-ff", 0,
     "sent 4 magic packets for " + Mac + " to 127.0.0.1\n", "", "on"},
    // Found servers are listed in address order; one is stored as the settings dialog does.
    {"discover", Discover, 0, Servers, "", "lan", Lan},
    {"discover --save 2", Discover + " --save 2", 0, Servers, "", "lan", Lan,
     "URL=http://127.0.0.3:%port/tv\r\nUserName=me\r\nMac-3=\r\n"
     "List-1=http://127.0.0.3:%port/tv\r\nMac-1=66:77:88:99:AA:BB\r\nMac-2=00:11:22:33:44:66\r\n"
     "Mac-4=\r\nMac-5=\r\n"},
    {"discover --save 4", Discover + " --save 4", 2, Servers, "only 3 servers", "lan", Lan},
    // Without a network only this machine's (here 127.0.0.0/29) are suggested.
    {"discover no network", "discover", 2, LoopbackNetwork + "\n", ""},
};

} // namespace

class PelorinctlTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        pelorin::installTranslations(); // the user's language: LANG
        timing::setScale(0.01);
    }

    void commands_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(Cases)); ++i)
            QTest::newRow(Cases[i].name) << i;
    }

    void commands() {
        QFETCH(int, index);
        Case c = Cases[index];
        QTcpSocket reserved;
        const auto sims = simulators(c.sim, reserved);
        QVERIFY(c.sim.isEmpty() || (!sims.empty() && sims.front() && sims.back()));
        if (!sims.empty()) { // "%url", "%base", "%port" and "%wol" as the simulator has them
            const tvsim::Simulator& sim = *sims.front();
            const QString wol = QString::number(sim.wolPorts().at(0)) + u',' +
                                QString::number(sim.wolPorts().at(1));
            for (QString* text : {&c.args, &c.out, &c.err})
                text->replace("%url", sim.url())
                    .replace("%base", sim.url().chopped(3))
                    .replace("%port", QString::number(sim.httpPort()))
                    .replace("%wol", wol);
            c.file.replace("%port", QByteArray::number(sim.httpPort()));
            if (c.settings == Kept)
                c.settings = "[Server]\r\nURL=" + sim.url().toUtf8() + "\r\nMac-1=" + Mac.toUtf8();
        }
        QTemporaryDir dir;
        QFile file(dir.filePath("setting.ini"));
        QVERIFY(c.settings == "/" ? QDir(dir.path()).mkdir("setting.ini")
                                  : file.open(QIODevice::WriteOnly) && file.write(c.settings) >= 0);
        file.close();
        QString out, err;
        QBuffer input(&c.input);
        input.open(QIODevice::ReadOnly);
        const cli::RunInput system{&input, false,
                                   [] { return QList{*cli::parseIpv4Network(LoopbackNetwork)}; }};
        QTextStream outStream(&out), errStream(&err);
        const int exit = cli::run(QStringList{"--settings", file.fileName()} + c.args.split(u' '),
                                  outStream, errStream, system);
        outStream.flush();
        errStream.flush();

        QCOMPARE(exit, c.exit);
        // Measured times read N when plausible (a clock never started gives a wild figure).
        static const QRegularExpression measured(
            QStringLiteral("\"(elapsed|tries)\":\\d{1,2}(\\.\\d+)?(?=[,}])"));
        const QString shown = QString(out).replace(measured, QStringLiteral("\"\\1\":N"));
        QVERIFY2(c.out.isEmpty() ? out.isEmpty() : shown.contains(c.out), qPrintable(out));
        QVERIFY2(err.contains(c.err), qPrintable(err));
        const QByteArray stored = file.open(QIODevice::ReadOnly) ? file.readAll() : "/"; // a folder
        QVERIFY2(c.file.isEmpty() ? stored == c.settings : stored.contains(c.file),
                 stored.constData());
        // English on standard error; no control character or password shown raw.
        static const QRegularExpression control(u"[\\x00-\\x09\\x0B-\\x1F\\x7F-\\x9F]"_s);
        QVERIFY2(!(out + err).contains(control) &&
                     !err.contains(QRegularExpression(u"[^\\x00-\\x7F]"_s)),
                 qPrintable(out + err));
        QVERIFY2(!(out + err).contains("s3cret") || c.out.contains("s3cret"), qPrintable(out));
        // Magic packets (three rounds unless --count says otherwise) to both ports, SecureOn last.
        if (sims.empty())
            return;
        const QString secureOn = c.args.section("--secureon ", 1).remove(u'-');
        QTRY_COMPARE(sims.front()->datagrams().size(), c.args.contains("--count 2") ? 4
                                                       : c.args.contains("--ports") ? 6
                                                                                    : 0);
        for (const auto& datagram : sims.front()->datagrams())
            QCOMPARE(datagram.bytes, QByteArray(6, '\xFF') +
                                         QByteArray::fromHex("001122334455").repeated(16) +
                                         QByteArray::fromHex(secureOn.toLatin1()));
    }

    void foundServerUrlNamesPortOtherThan80() {
        QCOMPARE(cli::scanUrl(0x7F000002, {}), "http://127.0.0.2/tv");
        QCOMPARE(cli::scanUrl(0x7F000002, {81}), "http://127.0.0.2:81/tv");
    }
};

QTEST_GUILESS_MAIN(PelorinctlTest)
#include "tst_pelorinctl.moc"
